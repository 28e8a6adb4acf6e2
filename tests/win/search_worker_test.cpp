/*
 * Drives the search worker end to end against a fixture HTTP server. Each test builds a
 * SearchSiteFixture, starts a search through start_search and pumps the window's messages until
 * the worker has ended. It then checks what the server recorded (method, path, headers) and what
 * the window shows: list cells, the status label, the collected text and the page published in
 * page_text. The fixture counts ended workers from its construction, so each run_worker in a test
 * waits for exactly one more. Cases cover how the keyword and page reach the path, an unreachable
 * host, HTTP error statuses, and a body cut at a zero byte.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/main_window_win32.h"
#include "app/program_state.h"
#include "search/page/page_text.h"
#include "app/search_start_win32.h"
#include "search/run/search_worker.h"
#include "tests/win/fixture_http_server.h"
#include "tests/win/search_test_support.h"

namespace {

// Starts one search from this (the window's) thread, which then pumps
// messages, as the program's message loop would, until it has ended.
void run_worker(SearchSiteFixture& site, std::int32_t page, const Text& keyword,
                std::shared_ptr<const SearchSettings> settings = nullptr) {
  // With no settings given, the fixture's one site is used; other settings point just this search
  // elsewhere while the window and its count of ended workers stay the same.
  if (!settings) settings = site.settings();
  start_search(site.main(), SearchCommand::kSearch, page, keyword, settings);
  // A fatal assertion here returns only from run_worker, so the calling test goes on; the timeout
  // still marks the test failed.
  ASSERT_TRUE(site.wait_for_workers(1)) << "the worker did not finish within 20 s";
}

std::wstring status_text() { return wide_control_text(Control::StatusLabel); }

TEST(SearchWorker, AsksForThePageWithTheAgentAcceptHeaderAndHttp10) {
  SearchSiteFixture site;
  ASSERT_TRUE(site.server().listening());
  run_worker(site, 1, "abc");
  const auto requests = site.server().requests();
  ASSERT_EQ(requests.size(), 1u);
  const SeenRequest& request = requests[0];
  EXPECT_EQ(request.method, "GET");
  // The path is keyword, "_ctime_", page, ".html": "abc" and page 1 give /search/abc_ctime_1.html.
  EXPECT_EQ(request.target, "/search/abc_ctime_1.html");
  EXPECT_EQ(request.version, "HTTP/1.0");
  EXPECT_EQ(request.header_values("User-Agent"),
            std::vector<std::string>{"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"});
  EXPECT_EQ(request.header_values("Accept"), std::vector<std::string>{"*/*"});
  EXPECT_EQ(request.header_values("Accept-Encoding"), std::vector<std::string>{"gzip, deflate"});
  EXPECT_EQ(request.header_values("Host"), std::vector<std::string>{site.server().host()});
  // Streaming the whole request head shows which headers were sent when the check fails.
  EXPECT_TRUE(request.header_values("Proxy-Connection").empty()) << request.head;
}

TEST(SearchWorker, FillsTheListAndCollectedTextAndReportsTheCount) {
  SearchSiteFixture site;
  run_worker(site, 7, "abc");
  // One site: no site cell.
  const wchar_t* const rows[2][kColumnCount] = {
      {L"1", L"abc 纪录片 第7页 第1条", L"1.31 GB", L"2019-03-11", L"701",
       L"0000000700000001c0ffee00c0ffee00c0ffee00", L"thunder://QUFtYWduZXQ0000000700000001c0ffee00c0ffee00c0ffee00",
       L""},
      {L"2", L"abc 纪录片 第7页 第2条", L"1.32 GB", L"2019-03-12", L"702",
       L"0000000700000002c0ffee00c0ffee00c0ffee00", L"thunder://QUFtYWduZXQ0000000700000002c0ffee00c0ffee00c0ffee00",
       L""},
  };
  // Checked first, so a wrong count stops the test before it reads rows that are not there.
  ASSERT_EQ(list_rows(), 2);
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < kColumnCount; ++column) {
      EXPECT_EQ(wide_list_cell(row, column), rows[row][column]) << "row " << row << ", column " << column;
    }
  }
  EXPECT_EQ(collected_text(),
            "片名 abc 纪录片 第7页 第1条创建日期:2019-03-11  文件大小:1.31 GB\r\n"
            "磁力链接 magnet:?xt=urn:btih:0000000700000001c0ffee00c0ffee00c0ffee00&xl\r\n"
            "迅雷链接 magnet:?xt=urn:btih:0000000700000001c0ffee00c0ffee00c0ffee00&xl\r\n"
            "片名 abc 纪录片 第7页 第2条创建日期:2019-03-12  文件大小:1.32 GB\r\n"
            "磁力链接 magnet:?xt=urn:btih:0000000700000002c0ffee00c0ffee00c0ffee00&xl\r\n"
            "迅雷链接 magnet:?xt=urn:btih:0000000700000002c0ffee00c0ffee00c0ffee00&xl\r\n");
  EXPECT_EQ(status_text(), L"搜索完毕共获取【2】条信息");
  // The decoded page is published, in code page 936.
  const auto published = page_text.current();
  ASSERT_TRUE(published);
  // The published page keeps the raw markup and the full-width colon, unlike the collected text.
  EXPECT_NE(published->find("创建日期：<span>2019-03-11</span>"), Text::npos);
}

TEST(SearchWorker, TheKeywordReachesThePathWhole) {
  SearchSiteFixture site;
  const struct {
    Text keyword;
    std::int32_t page;
    std::string target;
  } cases[] = {
      {"中文", 2, "/search/\xD6\xD0\xCE\xC4_ctime_2.html"},
      {"%41+&=", 1, "/search/%2541+&=_ctime_1.html"},
      {"C#", 1, "/search/C%23_ctime_1.html"},
      {"a?b", 5, "/search/a%3Fb_ctime_5.html"},
      {"50%", 1, "/search/50%25_ctime_1.html"},
      {"abc", -1, "/search/abc_ctime_-1.html"},
      {"abc", 0, "/search/abc_ctime_0.html"},
      {"abc", -2147483647 - 1, "/search/abc_ctime_-2147483648.html"},
  };
  // Each call waits for its worker, so the requests arrive in the order of cases and index i
  // matches.
  for (const auto& c : cases) run_worker(site, c.page, c.keyword);
  const auto requests = site.server().requests();
  ASSERT_EQ(requests.size(), std::size(cases));
  for (size_t i = 0; i < requests.size(); ++i) EXPECT_EQ(requests[i].target, cases[i].target);
}

// Whatever the system's ANSI code page (1252 in Wine's default prefix, 936 on
// the users' machines), the path keeps every byte after the Chinese.
TEST(SearchWorker, AChineseKeywordWithASpaceKeepsThePathWhole) {
  SearchSiteFixture site;
  run_worker(site, 3, "纪录片 合集");
  const auto requests = site.server().requests();
  ASSERT_EQ(requests.size(), 1u);
  // The space is the only byte escaped, as %20; the bytes on either side pass unescaped.
  EXPECT_EQ(requests[0].target, "/search/\xBC\xCD\xC2\xBC\xC6\xAC%20\xBA\xCF\xBC\xAF_ctime_3.html");
  EXPECT_EQ(status_text(), L"搜索完毕共获取【2】条信息");
}

TEST(SearchWorker, NoNetworkEmptiesTheListAppendsNothingAndSaysSo) {
  SearchSiteFixture site;
  run_worker(site, 1, "abc");
  ASSERT_EQ(list_rows(), 2);
  const Text collected = collected_text();
  {
    // One IDOK is ready; answered() staying 0 shows the failed search opens no message box.
    MessageBoxAnswerer no_box_expected({IDOK});
    // A port nobody listens on, so the connection itself fails.
    run_worker(site, 2, "abc",
               SearchSiteFixture::settings_for("127.0.0.1:" + std::to_string(FixtureHttpServer::unused_port())));
    EXPECT_EQ(no_box_expected.answered(), 0u);
  }
  EXPECT_EQ(list_rows(), 0);
  // The list is emptied, but the collected text from the first search is left untouched.
  EXPECT_EQ(collected_text(), collected);
  EXPECT_EQ(status_text(), L"搜索失败：无法连接网站");
  const auto published = page_text.current();
  ASSERT_TRUE(published);
  // After a failure the published page is an empty text, not a missing one.
  EXPECT_EQ(*published, "");
}

TEST(SearchWorker, AnErrorPageIsParsedLikeAnyPageAndFailsWithoutHits) {
  // Page 1 gets a 404 with no hits; every other page gets a 500 that carries two fixture hits.
  SearchSiteFixture site([](const std::string& target) {
    if (target.find("_ctime_1.") != std::string::npos) {
      return FixtureHttpServer::response(404, "Not Found", "<html>no such page</html>\n");
    }
    return FixtureHttpServer::response(500, "Internal Server Error", result_page(fixture_hits(2)));
  });
  run_worker(site, 1, "abc");
  EXPECT_EQ(list_rows(), 0);
  EXPECT_EQ(status_text(), L"搜索失败：网站返回404");
  // Even on failure, the body of the error answer is published.
  EXPECT_EQ(*page_text.current(), "<html>no such page</html>\n");
  // Hits in an error answer still become rows, and the search counts them.
  run_worker(site, 2, "abc");
  // The 500 status does not stop the two hits from becoming rows, and the status reports success.
  EXPECT_EQ(list_rows(), 2);
  EXPECT_EQ(status_text(), L"搜索完毕共获取【2】条信息");
}

TEST(SearchWorker, TheBodyIsTextUpToItsFirstZeroByte) {
  const std::string large = [] {
    std::string body;
    // Appends numbered lines until the body reaches 300000 bytes, then trims it to exactly that,
    // with no zero byte anywhere.
    for (size_t i = 0; body.size() < 300000; ++i) body += "line " + std::to_string(i) + "\n";
    body.resize(300000);
    return body;
  }();
  SearchSiteFixture site([&large](const std::string& target) {
    if (target.find("large") != std::string::npos) return FixtureHttpServer::response(200, "OK", large);
    // The explicit length 25 keeps the embedded zero: 10 digits, the zero, then 14 more bytes.
    return FixtureHttpServer::response(200, "OK", std::string("0123456789\0after the zero", 25));
  });
  run_worker(site, 1, "large");
  ASSERT_TRUE(page_text.current());
  EXPECT_EQ(page_text.current()->size(), 300000u);
  EXPECT_TRUE(*page_text.current() == large);
  run_worker(site, 1, "zero");
  // Only the 10 bytes before the zero remain.
  EXPECT_EQ(*page_text.current(), "0123456789");
}

}  // namespace
