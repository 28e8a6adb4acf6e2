// The real program with settings files that are broken, or that add sites:
// what it says at start-up, what it sends and to whom, and the rows it shows.
// Expected texts are literals: wide ones for what the window shows.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/e2e/main_window_steps.h"
#include "tests/e2e/program_under_test.h"
#include "tests/win/fixture_http_server.h"
#include "tests/win/fixture_pages.h"

namespace {

// The one start-up message, answered OK: it shows `text` whole; gives the
// main window, with no second message before it.
void expect_one_message(ProgramUnderTest& program, const std::wstring& text, MainWindow* ui) {
  ASSERT_EQ(program.problem(), L"");
  HWND box = program.wait_for_message_box(kStartLimitMs);
  ASSERT_NE(box, nullptr) << "no message at start-up";
  EXPECT_EQ(message_box_text(box), text);
  ASSERT_TRUE(press_button(box, IDOK));
  HWND main = program.wait_for_window(kCaption, kStartLimitMs);
  ASSERT_NE(main, nullptr) << "the main window did not show after the message";
  EXPECT_EQ(program.find_top_level(L"#32770"), nullptr) << "a second message came";
  *ui = MainWindow(main);
  ASSERT_TRUE(ui->complete());
}

std::string utf16le(const std::wstring& text) {
  std::string bytes("\xFF\xFE", 2);
  for (wchar_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// A quenlit.ini whose proxy= no site takes, and one that cannot be read,
// each name the file at start-up; every search then ends at once with the
// status that points at it, and nothing reaches the site the file names.
TEST(ProgramWithBrokenSettings, AProxyNoSiteTakesOrAFileThatCannotBeReadSendsNothing) {
  FixtureHttpServer site{serve_fixture_pages};
  ASSERT_TRUE(site.listening());
  const std::wstring host(site.host().begin(), site.host().end());
  const std::string unreadable = utf16le(L"[site]\r\naddress=" + host + L"\r\n") + "x";
  const struct {
    const char* what;
    std::string file;
    std::wstring message;
    std::wstring status;
  } cases[] = {
      {"a proxy under [page]",
       "[site]\r\naddress=" + site.host() + "\r\n[page]\r\nproxy=127.0.0.1:" +
           std::to_string(FixtureHttpServer::unused_port()) + "\r\n",
       L"第 4 行：proxy 没有用上（要写在 [site] 或 [site:名字] 之下）。\r\n\r\n"
       L"代理设置有误：改好 quenlit.ini 之前，搜索一律不发出（不会改为直接连接）。",
       L"搜索失败：代理设置有误，请检查 quenlit.ini"},
      {"a proxy under a header that cannot be read",
       "[site]\r\naddress=" + site.host() + "\r\n[site 主站]x\r\nproxy=127.0.0.1:1\r\n",
       L"第 3 行：“[site 主站]x”不是 [节名] 的样子，到下一个节名之前的行都没有用上。\r\n"
       L"第 4 行：proxy 没有用上（要写在 [site] 或 [site:名字] 之下）。\r\n\r\n"
       L"代理设置有误：改好 quenlit.ini 之前，搜索一律不发出（不会改为直接连接）。",
       L"搜索失败：代理设置有误，请检查 quenlit.ini"},
      {"UTF-16 with an odd number of bytes", unreadable,
       L"文件存为 UTF-16 LE（Unicode）编码，但字节数是奇数（" + std::to_wstring(unreadable.size()) +
           L" 字节），文件不完整。\r\n\r\n改好（或删掉）这个文件之前，搜索一律不发出。",
       L"搜索失败：无法读取 quenlit.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramUnderTest program(c.file);
    MainWindow ui;
    ASSERT_NO_FATAL_FAILURE(
        expect_one_message(program, L"设置文件 " + program.folder() + L"quenlit.ini 有误：\r\n" + c.message, &ui));
    search_for(ui, L"abc");
    EXPECT_TRUE(wait_for_status(ui, c.status)) << "status: " << testing::PrintToString(text_of(ui.status));
    EXPECT_EQ(site.request_count(), 0u);
    ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
  }
}

// A header with a comment after it is that header: its proxy= is taken, and
// the page goes through the proxy, never straight to the site.
TEST(ProgramWithBrokenSettings, AHeaderWithACommentKeepsItsProxy) {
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

// A [site:名字] with the first site's name, and one without an address of
// its own, are told at start-up and left out: neither is asked, and the
// first site is asked once.
TEST(ProgramWithSeveralSites, ADuplicateNameAndASiteWithoutAnAddressAreToldAndLeftOut) {
  FixtureHttpServer first{serve_fixture_pages};
  FixtureHttpServer same_name{serve_fixture_pages};
  ASSERT_TRUE(first.listening());
  ASSERT_TRUE(same_name.listening());
  ProgramUnderTest program(u8"[site]\r\nname=甲站\r\naddress=" + first.host() + u8"\r\n[site:甲站]\r\naddress=" +
                           same_name.host() + u8"\r\n[site:乙站]\r\ntimeout=5\r\n");
  MainWindow ui;
  ASSERT_NO_FATAL_FAILURE(expect_one_message(
      program,
      L"设置文件 " + program.folder() +
          L"quenlit.ini 有误：\r\n"
          L"第 4 行：[site:甲站] 与 [site] 的网站同名（第 2 行的 name），这一节没有用上。\r\n"
          L"第 6 行：[site:乙站] 中没有写 address，这一节没有用上。\r\n\r\n"
          L"这次不搜索网站“乙站”。",
      &ui));
  search_for(ui, L"abc");
  EXPECT_TRUE(wait_for_status(ui, L"搜索完毕共获取【2】条信息"))
      << "status: " << testing::PrintToString(text_of(ui.status));
  EXPECT_EQ(first.request_count(), 1u);
  EXPECT_EQ(same_name.request_count(), 0u);
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
}

// sites\乙站.ini in a layout of its own (a GBK page, its hits in <h3>) adds
// 乙站's rows after 甲站's, its name in the site column.
TEST(ProgramWithASiteFile, ASiteInTheSitesFolderAddsItsRowsAndItsName) {
  FixtureHttpServer first{serve_fixture_pages};
  // Narrow literals are code page 936 bytes here: the page is GBK.
  FixtureHttpServer second{[](const std::string& target) {
    if (target.rfind("/find?q=", 0) != 0) return FixtureHttpServer::response(404, "Not Found", "no such page");
    Sleep(300);  // it answers after the first site
    return FixtureHttpServer::response(
        200, "OK",
        "<html><body><a href=\"magnet:?xt=urn:btih:00000000000000000000000000000000000000b2\">磁力</a>\n"
        "<h3>乙站的片子</h3>\n<p>大小 720 MB · 日期 2025-02-02 · 人气 25</p></body></html>\n",
        "text/html; charset=gbk");
  }};
  ASSERT_TRUE(first.listening());
  ASSERT_TRUE(second.listening());
  const std::string site_file = u8"; 乙站：大家共用的一个网站\r\n[site]\r\naddress=" + second.host() +
                                u8"\r\n[page]\r\npath=/find?q={keyword}&page={page}\r\n"
                                u8"keyword_encoding=utf-8\r\npage_encoding=gbk\r\n"
                                u8"title=<h3>(.*?)</h3>\r\ndate=日期 (\\d{4}-\\d\\d-\\d\\d)\r\n"
                                u8"size=大小 ([^<]*?) ·\r\npopularity=人气 (\\d+)\r\nhash=btih:([0-9a-fA-F]{40})\r\n";
  ProgramUnderTest program(u8"[site]\r\nname=甲站\r\naddress=" + first.host() + "\r\n",
                           {{L"sites\\乙站.ini", site_file}});
  ASSERT_EQ(program.problem(), L"");
  HWND main = program.wait_for_window(kCaption, kStartLimitMs);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(program.find_top_level(L"#32770"), nullptr) << "a sound site file got a message";
  const MainWindow ui(main);
  ASSERT_TRUE(ui.complete());
  search_for(ui, L"纪录片");
  ASSERT_TRUE(wait_for_status(ui, L"搜索完毕共获取【3】条信息"))
      << "status: " << testing::PrintToString(text_of(ui.status));
  ASSERT_EQ(second.request_count(), 1u);
  EXPECT_EQ(second.requests()[0].target, "/find?q=%E7%BA%AA%E5%BD%95%E7%89%87&page=1");
  const RemoteList list(program.process(), ui.list);
  ASSERT_EQ(list.rows(), 3);
  EXPECT_EQ(list.cell(0, 7), L"甲站");
  EXPECT_EQ(list.cell(1, 7), L"甲站");
  EXPECT_EQ(list.cell(2, 1), L"乙站的片子");
  EXPECT_EQ(list.cell(2, 2), L"720 MB");
  EXPECT_EQ(list.cell(2, 7), L"乙站");
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
}

}  // namespace
