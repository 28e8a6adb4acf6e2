// Sending a hit to the user's own download client from the real program:
// aria2, qBittorrent and Transmission from Debian, each started on 127.0.0.1
// around the case by tests/clients/client_daemons.py, asked afterwards by
// their own interfaces whether they hold the torrent.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/clients/client_control.h"
#include "tests/e2e/fixture_site.h"
#include "tests/e2e/main_window_steps.h"
#include "tests/e2e/program_under_test.h"
#include "tests/win/fixture_http_server.h"
#include "tests/win/fixture_pages.h"

namespace {

// The fixture page's first two rows, by their info-hashes.
const std::string kFirstRowHash = "0000000100000001c0ffee00c0ffee00c0ffee00";
const std::string kSecondRowHash = "0000000100000002c0ffee00c0ffee00c0ffee00";

// 发送到下载工具 is the menu's second item once a client is set.
constexpr int kSendItem = 2;

struct Client {
  const char* word;      // client= and the harness's name
  const char* variable;  // the harness's variables' stem
  const wchar_t* name;   // what the user sees
};
const Client kClients[] = {
    {"aria2", "ARIA2", L"aria2"},
    {"qbittorrent", "QBITTORRENT", L"qBittorrent"},
    {"transmission", "TRANSMISSION", L"Transmission"},
};

std::wstring wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The client's [download] section, with its own login or a wrong one.
std::string download_section(const Client& client, bool wrong_login) {
  const std::string stem = client.variable;
  std::string section = "[download]\r\nclient=" + std::string(client.word) + "\r\naddress=" +
                        clients_setting(stem + "_URL") + "\r\n";
  if (stem == "ARIA2") {
    section += "secret=" + (wrong_login ? std::string("not-the-secret") : clients_setting("ARIA2_SECRET")) + "\r\n";
  } else {
    section += "user=" + clients_setting(stem + "_USER") + "\r\npassword=" +
               (wrong_login ? std::string("not-the-password") : clients_setting(stem + "_PASSWORD")) + "\r\n";
  }
  return section;
}

// The program on the fixture site with `client` set, a search for abc done.
class ProgramWithAClient {
public:
  ProgramWithAClient(const Client& client, bool wrong_login) {
    EXPECT_TRUE(site.listening());
    start_program(settings_for(site) + download_section(client, wrong_login), started, ui);
  }
  bool searched() {
    if (!started) return false;
    search_for(ui, L"abc");
    return wait_for_status(ui, kDone);
  }

  FixtureHttpServer site{serve_fixture_pages};
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
};

// Reads the next message box, answers it OK, and gives its text.
std::wstring answered_message(ProgramUnderTest& program) {
  HWND box = program.wait_for_message_box(kStepLimitMs + 20000);
  if (!box) return L"<no message box>";
  const std::wstring text = message_box_text(box);
  EXPECT_EQ(text_of(box), L"提示");
  press_button(box, IDOK);
  wait_until([&] { return !IsWindow(box); }, kStepLimitMs);
  return text;
}

// 发送到下载工具 on a row: the client lists its torrent, and the status line
// says so.
TEST(ProgramWithADownloadClient, SendsTheRowToTheClientWhichListsIt) {
  for (const Client& client : kClients) {
    SCOPED_TRACE(client.word);
    ProgramWithAClient run(client, false);
    ASSERT_TRUE(run.searched()) << "status: " << testing::PrintToString(text_of(run.ui.status));
    ProgramUnderTest& program = *run.started;
    ASSERT_NO_FATAL_FAILURE(select_row(program, run.ui, 0));
    ASSERT_NO_FATAL_FAILURE(choose_from_row_menu(program, run.ui, 0, kSendItem));
    EXPECT_TRUE(wait_for_status(run.ui, L"已发送到下载工具：" + std::wstring(client.name)))
        << "status: " << testing::PrintToString(text_of(run.ui.status));
    EXPECT_TRUE(client_lists(client.word, kFirstRowHash, 10)) << "the client does not list the torrent";
    EXPECT_EQ(program.find_top_level(L"#32770"), nullptr) << "a success asked for a click";
    ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, run.ui.window));
  }
}

// A wrong secret or password: a message naming the client, its address and
// the refusal, and the client holds nothing.
TEST(ProgramWithADownloadClient, AWrongLoginIsToldAndAddsNothing) {
  for (const Client& client : kClients) {
    SCOPED_TRACE(client.word);
    ProgramWithAClient run(client, true);
    ASSERT_TRUE(run.searched());
    ProgramUnderTest& program = *run.started;
    ASSERT_NO_FATAL_FAILURE(select_row(program, run.ui, 0));
    ASSERT_NO_FATAL_FAILURE(choose_from_row_menu(program, run.ui, 0, kSendItem));
    const std::wstring message = answered_message(program);
    EXPECT_NE(message.find(std::wstring(client.name) + L" 拒绝了登录"), std::wstring::npos) << testing::PrintToString(message);
    EXPECT_NE(message.find(wide(clients_setting(std::string(client.variable) + "_URL"))), std::wstring::npos)
        << testing::PrintToString(message);
    EXPECT_EQ(client_control("hashes", client.word), "") << "a wrong login added a torrent";
    EXPECT_NE(text_of(run.ui.status).find(L"已发送"), 0u);
    ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, run.ui.window));
  }
}

// The client stopped: "无法连接" in a message, within the time limit, and
// the window answers all the while.
TEST(ProgramWithADownloadClient, AStoppedClientIsToldAsUnreachable) {
  for (const Client& client : kClients) {
    SCOPED_TRACE(client.word);
    ProgramWithAClient run(client, false);
    ASSERT_TRUE(run.searched());
    ProgramUnderTest& program = *run.started;
    ASSERT_EQ(client_control("stop", client.word), "done");
    ASSERT_NO_FATAL_FAILURE(select_row(program, run.ui, 0));
    ASSERT_NO_FATAL_FAILURE(choose_from_row_menu(program, run.ui, 0, kSendItem));
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutW(run.ui.window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer), 0)
        << "the window waited for the send";
    const std::wstring message = answered_message(program);
    EXPECT_EQ(message.find(L"无法连接 " + std::wstring(client.name)), 0u) << testing::PrintToString(message);
    ASSERT_EQ(client_control("start", client.word), "done");
    EXPECT_EQ(client_control("hashes", client.word), "");
    ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, run.ui.window));
  }
}

// qBittorrent's login cookie expires between two sends: the second logs in
// once more and goes through.
TEST(ProgramWithADownloadClient, AnExpiredQbittorrentLoginIsRenewedOnce) {
  const Client& client = kClients[1];
  ProgramWithAClient run(client, false);
  ASSERT_TRUE(run.searched());
  ProgramUnderTest& program = *run.started;
  ASSERT_NO_FATAL_FAILURE(select_row(program, run.ui, 0));
  ASSERT_NO_FATAL_FAILURE(choose_from_row_menu(program, run.ui, 0, kSendItem));
  ASSERT_TRUE(wait_for_status(run.ui, L"已发送到下载工具：qBittorrent"));
  ASSERT_TRUE(client_lists(client.word, kFirstRowHash, 10));

  ASSERT_EQ(client_control("expire-logins", client.word), "done");
  SetWindowTextW(run.ui.status, L"-");  // the second success shows anew
  ASSERT_NO_FATAL_FAILURE(select_row(program, run.ui, 1));
  ASSERT_NO_FATAL_FAILURE(choose_from_row_menu(program, run.ui, 1, kSendItem));
  EXPECT_TRUE(wait_for_status(run.ui, L"已发送到下载工具：qBittorrent"))
      << "status: " << testing::PrintToString(text_of(run.ui.status));
  EXPECT_TRUE(client_lists(client.word, kSecondRowHash, 10)) << "the second send did not reach the client";
  EXPECT_EQ(program.find_top_level(L"#32770"), nullptr);
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, run.ui.window));
}

}  // namespace
