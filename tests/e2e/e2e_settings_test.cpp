// A quenlit.ini that is faulty or out of the ordinary: the one message at
// start-up that names its line, and what a search sends after it, and to
// whom.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/e2e/fixture_site.h"
#include "tests/e2e/main_window_steps.h"
#include "tests/e2e/program_under_test.h"
#include "tests/win/fixture_http_server.h"
#include "tests/win/fixture_pages.h"

namespace {

// The build's default site, "http://" + QUENLIT_SEARCH_HOST (an ASCII host).
std::wstring default_site() {
  const std::string host = QUENLIT_SEARCH_HOST;
  return L"http://" + std::wstring(host.begin(), host.end());
}

std::string utf16le(const std::wstring& text) {
  std::string bytes("\xFF\xFE", 2);
  for (wchar_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// A port out of range in address=: one message naming its line and the
// build's default site, which is used instead. Nothing is searched here: that
// site lies beyond this machine.
TEST(ProgramWithBadSettings, AMalformedSettingsFileIsReportedOnceAndTheProgramGoesOn) {
  ProgramUnderTest program("[site]\r\naddress=127.0.0.1:99999\r\n");
  MainWindow ui;
  ASSERT_NO_FATAL_FAILURE(expect_one_settings_message(
      program,
      L"第 2 行：地址“127.0.0.1:99999”的端口“99999”不是 1 到 65535 之间的数。\r\n\r\n这次将使用默认的搜索网站 " +
          default_site() + L"。",
      &ui));
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
}

// Each faulty quenlit.ini is told once at start-up, naming its line and what
// is wrong; a search then sends only what the file allows. A malformed
// [page] value keeps the built-in pattern and the rest of the file (the site)
// is used. A malformed proxy (its password left out of the message), a proxy
// no site takes and a file that cannot be read send nothing, directly or
// otherwise: each search ends at once with a status that points at the file.
TEST(ProgramWithBadSettings, EachProblemIsToldOnceAndASearchSendsOnlyWhatTheFileAllows) {
  FixtureHttpServer site{serve_fixture_pages};
  ASSERT_TRUE(site.listening());
  const std::string site_host = site.host();
  const std::wstring host(site_host.begin(), site_host.end());
  const std::string unreadable = utf16le(L"[site]\r\naddress=" + host + L"\r\n") + "x";
  const std::wstring proxy_refused = L"代理设置有误：改好 quenlit.ini 之前，搜索一律不发出（不会改为直接连接）。";
  const std::wstring proxy_failed = L"搜索失败：代理设置有误，请检查 quenlit.ini";
  const struct {
    const char* what;
    std::string file;
    std::wstring problems;  // the message after the file's path
    std::wstring status;    // after a search
    size_t requests;        // that reached the site
  } cases[] = {
      {"a malformed [page] value", "[site]\r\naddress=" + site.host() + "\r\n[page]\r\ntitle=(.*\r\n",
       L"第 4 行：title 的模式在第 1 个字符处有误：“(”没有与它配对的“)”。\r\n\r\n这次使用默认值：title（程序内置的模式）。",
       kDone, 1},
      {"a proxy without a port, with a password",
       "[site]\r\naddress=" + site.host() + "\r\nproxy=http://me:pa55word@127.0.0.1\r\n",
       L"第 3 行：代理“http://me:***@127.0.0.1”没有写端口（例如 127.0.0.1:7890）。\r\n\r\n" + proxy_refused, proxy_failed,
       0},
      {"a proxy under [page]",
       "[site]\r\naddress=" + site.host() + "\r\n[page]\r\nproxy=127.0.0.1:" +
           std::to_string(FixtureHttpServer::unused_port()) + "\r\n",
       L"第 4 行：proxy 没有用上（要写在 [site] 或 [site:名字] 之下）。\r\n\r\n" + proxy_refused, proxy_failed, 0},
      {"a proxy under a header that cannot be read",
       "[site]\r\naddress=" + site.host() + "\r\n[site 主站]x\r\nproxy=127.0.0.1:1\r\n",
       L"第 3 行：“[site 主站]x”不是 [节名] 的样子，到下一个节名之前的行都没有用上。\r\n"
       L"第 4 行：proxy 没有用上（要写在 [site] 或 [site:名字] 之下）。\r\n\r\n" +
           proxy_refused,
       proxy_failed, 0},
      {"UTF-16 with an odd number of bytes", unreadable,
       L"文件存为 UTF-16 LE（Unicode）编码，但字节数是奇数（" + std::to_wstring(unreadable.size()) +
           L" 字节），文件不完整。\r\n\r\n改好（或删掉）这个文件之前，搜索一律不发出。",
       L"搜索失败：无法读取 quenlit.ini", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t asked_before = site.request_count();
    ProgramUnderTest program(c.file);
    MainWindow ui;
    ASSERT_NO_FATAL_FAILURE(expect_one_settings_message(program, c.problems, &ui));
    search_for(ui, L"abc");
    EXPECT_TRUE(wait_for_status(ui, c.status)) << "status: " << testing::PrintToString(text_of(ui.status));
    EXPECT_EQ(site.request_count() - asked_before, c.requests);
    ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
  }
}

// A header with a comment after it is that header: its proxy= is taken, and
// the page goes through the proxy, never straight to the site.
TEST(ProgramWithCommentsInItsSettings, AHeaderWithACommentKeepsItsProxy) {
  FixtureHttpServer site{serve_fixture_pages};
  FixtureHttpServer proxy{serve_fixture_pages};
  ASSERT_TRUE(site.listening());
  ASSERT_TRUE(proxy.listening());
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
  ASSERT_NO_FATAL_FAILURE(start_program(
      "[site] ; 主站\r\naddress=" + site.host() + "\r\nproxy=" + proxy.host() + "\r\n[page] # 布局\r\n", started, ui));
  EXPECT_EQ(started->find_top_level(L"#32770"), nullptr) << "a sound file got a message";
  search_for(ui, L"abc");
  EXPECT_TRUE(wait_for_status(ui, L"搜索完毕共获取【2】条信息"))
      << "status: " << testing::PrintToString(text_of(ui.status));
  EXPECT_EQ(site.request_count(), 0u);
  ASSERT_EQ(proxy.request_count(), 1u);
  EXPECT_EQ(proxy.requests()[0].target, "http://" + site.host() + "/search/abc_ctime_1.html");
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(*started, ui.window));
}

}  // namespace
