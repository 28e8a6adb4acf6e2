// Searching the fixture site as a user does, the real program driven from
// outside: a keyword and 搜索, 下一页 a page at a time or several clicks at
// once, a second search before the first one's page has come, and what the
// list, the clipboard and the export then hold. Expected texts are literals:
// wide ones for what the window shows, narrow ones (compiled into code page
// 936) for the bytes of the export file.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/fixture_site.h"
#include "tests/e2e/main_window_steps.h"
#include "tests/e2e/program_under_test.h"
#include "tests/win/fixture_http_server.h"
#include "tests/win/fixture_pages.h"

namespace {

TEST_F(ProgramOnTestSite, SearchesPagesCopiesAHashExportsAndCloses) {
  ProgramUnderTest& program = *started;
  EXPECT_EQ(text_of(ui.page), L"1");
  EXPECT_EQ(text_of(ui.status), L"多次点击下一页可批量搜索");
  const RemoteList list(program.process(), ui.list);

  // Type a keyword and click 搜索.
  SendMessageW(ui.keyword, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"abc"));
  PostMessageW(ui.search, BM_CLICK, 0, 0);
  ASSERT_TRUE(wait_until([&] { return site.request_count() == 1 && text_of(ui.status) == kDone; }, kStepLimitMs))
      << "status: " << testing::PrintToString(text_of(ui.status));
  EXPECT_EQ(site.requests()[0].target, "/search/abc_ctime_1.html");
  ASSERT_NO_FATAL_FAILURE(expect_rows(list, kFixturePage1Rows));
  EXPECT_EQ(text_of(ui.page), L"1");

  // 下一页: the page box says 2 and the list holds page 2.
  PostMessageW(ui.next, BM_CLICK, 0, 0);
  ASSERT_TRUE(wait_until(
      [&] {
        return site.request_count() == 2 && text_of(ui.status) == kDone && list.rows() == 2 &&
               list.cell(1, 1) == L"abc 纪录片 第2页 第2条";
      },
      kStepLimitMs))
      << "status: " << testing::PrintToString(text_of(ui.status));
  EXPECT_EQ(site.requests()[1].target, "/search/abc_ctime_2.html");
  EXPECT_EQ(text_of(ui.page), L"2");
  const std::vector<ListRow> page2 = {{L"1", L"abc 纪录片 第2页 第1条", L"1.31 GB", L"2019-03-11", L"201"},
                                      {L"2", L"abc 纪录片 第2页 第2条", L"1.32 GB", L"2019-03-12", L"202"}};
  ASSERT_NO_FATAL_FAILURE(expect_rows(list, page2));

  // A double-click on the second row copies its info-hash.
  ASSERT_TRUE(empty_clipboard());
  const RECT second = list.row_bounds(1);
  ASSERT_GT(second.bottom, second.top) << "the second row has no place";
  double_click(ui.list, second.left + 60, (second.top + second.bottom) / 2);
  std::wstring copied;
  EXPECT_TRUE(wait_until([&] { return clipboard_text(&copied) && !copied.empty(); }, kStepLimitMs))
      << "nothing reached the clipboard";
  EXPECT_EQ(copied, L"0000000200000002c0ffee00c0ffee00c0ffee00");

  // The list's popup menu, its last item (全部导出), chosen with the keys.
  std::string exported;
  ASSERT_NO_FATAL_FAILURE(export_all(program, ui, 1, &exported));
  EXPECT_EQ(exported, kFixturePage1Export +
                          "片名 abc 纪录片 第2页 第1条创建日期:2019-03-11  文件大小:1.31 GB\r\n"
                          "磁力链接 magnet:?xt=urn:btih:0000000200000001c0ffee00c0ffee00c0ffee00&xl\r\n"
                          "迅雷链接 magnet:?xt=urn:btih:0000000200000001c0ffee00c0ffee00c0ffee00&xl\r\n"
                          "片名 abc 纪录片 第2页 第2条创建日期:2019-03-12  文件大小:1.32 GB\r\n"
                          "磁力链接 magnet:?xt=urn:btih:0000000200000002c0ffee00c0ffee00c0ffee00&xl\r\n"
                          "迅雷链接 magnet:?xt=urn:btih:0000000200000002c0ffee00c0ffee00c0ffee00&xl\r\n");

  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, main));
}

// "C#", a space and Chinese: the site is asked for the whole keyword, escaped
// where the path would be cut, whatever the system's code page.
TEST_F(ProgramOnTestSite, AKeywordWithAHashAndASpaceReachesTheSiteWhole) {
  SendMessageW(ui.keyword, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"C# 纪录片"));
  PostMessageW(ui.search, BM_CLICK, 0, 0);
  ASSERT_TRUE(wait_until([&] { return site.request_count() == 1 && text_of(ui.status) == kDone; }, kStepLimitMs))
      << "status: " << testing::PrintToString(text_of(ui.status));
  EXPECT_EQ(site.requests()[0].target, "/search/C%23%20\xBC\xCD\xC2\xBC\xC6\xAC_ctime_1.html");
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(*started, main));
}

// A user on a slow line searches one keyword and, before its page comes,
// another. The newer search owns the window: when the first one's page comes
// nothing of it shows, in the list or the status, but the export holds its
// records after the newer one's: the user asked for that page too.
TEST(ProgramWithOverlappingSearches, ASlowSearchOvertakenByAFastOneShowsNothingButKeepsItsRecords) {
  std::atomic<bool> slow_answered{false};
  FixtureHttpServer site{FixtureHttpServer::Handler([&](const std::string& target, FixtureConnection& connection) {
    if (target.find("slow") == std::string::npos) {
      connection.send(serve_fixture_pages(target));
      return;
    }
    if (connection.wait_until_client_gone(3000)) return;
    slow_answered = connection.send(FixtureHttpServer::response(200, "OK", result_page(fixture_hits(7))));
  })};
  ASSERT_TRUE(site.listening());
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
  ASSERT_NO_FATAL_FAILURE(start_program(settings_for(site), started, ui));
  const RemoteList list(started->process(), ui.list);

  search_for(ui, L"slow");
  ASSERT_TRUE(wait_until([&] { return site.request_count() == 1; }, kStepLimitMs)) << "the slow search asked nothing";
  search_for(ui, L"fast");
  ASSERT_TRUE(wait_for_status(ui, kDone)) << "status: " << testing::PrintToString(text_of(ui.status));
  ASSERT_NO_FATAL_FAILURE(expect_rows(list, kFixturePage1Rows));
  ASSERT_TRUE(wait_until([&] { return slow_answered.load(); }, kStepLimitMs))
      << "the overtaken search let go of its page";

  // Past the moment the slow page came and was read.
  Sleep(1000);
  ASSERT_NO_FATAL_FAILURE(expect_rows(list, kFixturePage1Rows));
  EXPECT_EQ(text_of(ui.status), kDone);
  std::string exported;
  ASSERT_NO_FATAL_FAILURE(export_all(*started, ui, 1, &exported));
  EXPECT_EQ(exported, kFixturePage1Export +
                          "片名 abc 纪录片 第7页 第1条创建日期:2019-03-11  文件大小:1.31 GB\r\n"
                          "磁力链接 magnet:?xt=urn:btih:0000000700000001c0ffee00c0ffee00c0ffee00&xl\r\n"
                          "迅雷链接 magnet:?xt=urn:btih:0000000700000001c0ffee00c0ffee00c0ffee00&xl\r\n"
                          "片名 abc 纪录片 第7页 第2条创建日期:2019-03-12  文件大小:1.32 GB\r\n"
                          "磁力链接 magnet:?xt=urn:btih:0000000700000002c0ffee00c0ffee00c0ffee00&xl\r\n"
                          "迅雷链接 magnet:?xt=urn:btih:0000000700000002c0ffee00c0ffee00c0ffee00&xl\r\n");
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(*started, ui.window));
}

// Three quick clicks on 下一页 on a site whose pages take 2 s: pages 2, 3 and
// 4 are asked at once, each once; the status says 正在搜索 until the last
// one comes, then counts every page's rows, and the export holds every
// page's records.
TEST(ProgramPagingInABatch, ThreeQuickClicksOnASlowSiteCollectThreePages) {
  FixtureHttpServer site{FixtureHttpServer::Handler([](const std::string& target, FixtureConnection& connection) {
    for (int i = 0; i < 200 && !connection.stopping(); ++i) Sleep(10);
    connection.send(serve_fixture_pages(target));
  })};
  ASSERT_TRUE(site.listening());
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
  ASSERT_NO_FATAL_FAILURE(start_program(settings_for(site), started, ui));
  const RemoteList list(started->process(), ui.list);

  SendMessageW(ui.keyword, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"abc"));
  for (int i = 0; i < 3; ++i) PostMessageW(ui.next, BM_CLICK, 0, 0);
  ASSERT_TRUE(wait_until([&] { return site.request_count() == 3; }, kStepLimitMs)) << "the pages were not all asked";
  EXPECT_EQ(text_of(ui.status), L"正在搜索....（已完成 0/3 页）");
  ASSERT_TRUE(wait_for_status(ui, L"搜索完毕共获取【6】条信息"))
      << "status: " << testing::PrintToString(text_of(ui.status));
  std::vector<int> pages;
  for (const SeenRequest& request : site.requests()) pages.push_back(page_of_target(request.target));
  std::sort(pages.begin(), pages.end());
  EXPECT_EQ(pages, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(list.rows(), 6);

  std::string exported;
  ASSERT_NO_FATAL_FAILURE(export_all(*started, ui, 1, &exported));
  for (int page = 2; page <= 4; ++page) {
    const std::string p = std::to_string(page);
    EXPECT_NE(exported.find("片名 abc 纪录片 第" + p + "页 第1条创建日期:2019-03-11  文件大小:1.31 GB\r\n"
                            "磁力链接 magnet:?xt=urn:btih:0000000" + p + "00000001c0ffee00c0ffee00c0ffee00&xl\r\n"),
              std::string::npos)
        << "page " << page;
  }
  EXPECT_EQ(std::count(exported.begin(), exported.end(), '\n'), 18);
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(*started, ui.window));
}

}  // namespace
