// What the items of a row's popup menu in the real program hand to the
// clipboard and to the shell (which records them: shell_handlers.h).
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/fixture_site.h"
#include "tests/e2e/main_window_steps.h"
#include "tests/e2e/program_under_test.h"
#include "tests/e2e/shell_handlers.h"
#include "tests/win/fixture_http_server.h"
#include "tests/win/fixture_pages.h"

namespace {

// Two trackers in quenlit.ini: 复制磁力链接 puts the row's full magnet link on
// the clipboard, 磁力下载 hands the shell that same link (and copies the
// hash), and 打开网页 hands it the row's page on the site.
TEST(ProgramWithTrackers, TheFullLinkIsCopiedAndOpenedAndTheHitsPageOpened) {
  FixtureHttpServer site{serve_fixture_pages};
  ASSERT_TRUE(site.listening());
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
  ASSERT_NO_FATAL_FAILURE(start_program(settings_for(site) +
                                            "[magnet]\r\n"
                                            "trackers=udp://tracker.example.org:1337/announce "
                                            "http://127.0.0.1:6969/announce\r\n",
                                        started, ui));
  ProgramUnderTest& program = *started;
  ShellHandlersRecorded shell(program.folder() + L"shell-targets.txt");
  ASSERT_EQ(shell.problem(), L"");
  search_for(ui, L"abc");
  ASSERT_TRUE(wait_for_status(ui, kDone)) << "status: " << testing::PrintToString(text_of(ui.status));
  ASSERT_NO_FATAL_FAILURE(select_row(program, ui, 0));

  // Row 0 is "abc 纪录片 第1页 第1条".
  const std::wstring hash = L"0000000100000001c0ffee00c0ffee00c0ffee00";
  const std::wstring link =
      L"magnet:?xt=urn:btih:" + hash +
      L"&xl&dn=abc%20%E7%BA%AA%E5%BD%95%E7%89%87%20%E7%AC%AC1%E9%A1%B5%20%E7%AC%AC1%E6%9D%A1"
      L"&tr=udp%3A%2F%2Ftracker.example.org%3A1337%2Fannounce&tr=http%3A%2F%2F127.0.0.1%3A6969%2Fannounce";

  // 复制磁力链接, the fourth item.
  ASSERT_TRUE(empty_clipboard());
  ASSERT_NO_FATAL_FAILURE(choose_from_row_menu(program, ui, 0, 4));
  std::wstring copied;
  EXPECT_TRUE(wait_until([&] { return clipboard_text(&copied) && !copied.empty(); }, kStepLimitMs))
      << "nothing reached the clipboard";
  EXPECT_EQ(copied, link);

  // 磁力下载, the first.
  ASSERT_TRUE(empty_clipboard());
  ASSERT_NO_FATAL_FAILURE(choose_from_row_menu(program, ui, 0, 1));
  EXPECT_TRUE(wait_until([&] { return shell.targets().size() == 1; }, kStepLimitMs)) << "the shell got nothing";
  EXPECT_EQ(shell.targets(), std::vector<std::wstring>{link});
  EXPECT_TRUE(wait_until([&] { return clipboard_text(&copied) && copied == hash; }, kStepLimitMs))
      << "the clipboard holds " << testing::PrintToString(copied);

  // 打开网页, the fifth: the built-in layout's detail path on the site's address.
  ASSERT_NO_FATAL_FAILURE(choose_from_row_menu(program, ui, 0, 5));
  EXPECT_TRUE(wait_until([&] { return shell.targets().size() == 2; }, kStepLimitMs)) << "the shell got no page";
  const std::string host = site.host();
  const std::vector<std::wstring> targets = shell.targets();
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[1], L"http://" + std::wstring(host.begin(), host.end()) + L"/" + hash + L".html");

  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
}

}  // namespace
