// The real program, started as a user would start it, with a quenlit.ini that
// points it at a search site inside this test, and driven from outside.
// Expected texts are literals: wide ones for what the window shows, narrow
// ones (compiled into code page 936) for the bytes of the export file.
#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/main_window_steps.h"
#include "tests/e2e/program_under_test.h"
#include "tests/e2e/shell_handlers.h"
#include "tests/support/compressed.h"
#include "tests/win/fixture_http_server.h"
#include "tests/win/fixture_pages.h"

namespace {

const std::wstring kDone = L"搜索完毕共获取【2】条信息";

// The build's default site, "http://" + QUENLIT_SEARCH_HOST (an ASCII host).
std::wstring default_site() {
  const std::string host = QUENLIT_SEARCH_HOST;
  return L"http://" + std::wstring(host.begin(), host.end());
}

std::string settings_for(const FixtureHttpServer& site) { return "[site]\r\naddress=" + site.host() + "\r\n"; }

struct Row {
  std::wstring number, title, size, date, popularity;
};

void expect_rows(const RemoteList& list, const Row (&rows)[2]) {
  ASSERT_EQ(list.rows(), 2);
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(list.cell(r, 0), rows[r].number);
    EXPECT_EQ(list.cell(r, 1), rows[r].title);
    EXPECT_EQ(list.cell(r, 2), rows[r].size);
    EXPECT_EQ(list.cell(r, 3), rows[r].date);
    EXPECT_EQ(list.cell(r, 4), rows[r].popularity);
  }
}

class ProgramOnTestSite : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(site.listening());
    ASSERT_NO_FATAL_FAILURE(start_program(settings_for(site), started, ui));
    main = ui.window;
  }

  FixtureHttpServer site{serve_fixture_pages};
  std::unique_ptr<ProgramUnderTest> started;
  HWND main = nullptr;
  MainWindow ui;
};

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
  const Row page1[2] = {{L"1", L"abc 纪录片 第1页 第1条", L"1.31 GB", L"2019-03-11", L"101"},
                        {L"2", L"abc 纪录片 第1页 第2条", L"1.32 GB", L"2019-03-12", L"102"}};
  ASSERT_NO_FATAL_FAILURE(expect_rows(list, page1));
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
  const Row page2[2] = {{L"1", L"abc 纪录片 第2页 第1条", L"1.31 GB", L"2019-03-11", L"201"},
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
  EXPECT_EQ(exported,
            "片名 abc 纪录片 第1页 第1条创建日期:2019-03-11  文件大小:1.31 GB\r\n"
            "磁力链接 magnet:?xt=urn:btih:0000000100000001c0ffee00c0ffee00c0ffee00&xl\r\n"
            "迅雷链接 magnet:?xt=urn:btih:0000000100000001c0ffee00c0ffee00c0ffee00&xl\r\n"
            "片名 abc 纪录片 第1页 第2条创建日期:2019-03-12  文件大小:1.32 GB\r\n"
            "磁力链接 magnet:?xt=urn:btih:0000000100000002c0ffee00c0ffee00c0ffee00&xl\r\n"
            "迅雷链接 magnet:?xt=urn:btih:0000000100000002c0ffee00c0ffee00c0ffee00&xl\r\n"
            "片名 abc 纪录片 第2页 第1条创建日期:2019-03-11  文件大小:1.31 GB\r\n"
            "磁力链接 magnet:?xt=urn:btih:0000000200000001c0ffee00c0ffee00c0ffee00&xl\r\n"
            "迅雷链接 magnet:?xt=urn:btih:0000000200000001c0ffee00c0ffee00c0ffee00&xl\r\n"
            "片名 abc 纪录片 第2页 第2条创建日期:2019-03-12  文件大小:1.32 GB\r\n"
            "磁力链接 magnet:?xt=urn:btih:0000000200000002c0ffee00c0ffee00c0ffee00&xl\r\n"
            "迅雷链接 magnet:?xt=urn:btih:0000000200000002c0ffee00c0ffee00c0ffee00&xl\r\n");

  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, main));
}

TEST_F(ProgramOnTestSite, CloseAnsweredNoKeepsTheWindowAndGivesTheFocusBack) {
  ProgramUnderTest& program = *started;

  // Click into the page box, then Esc there.
  click(ui.page, 5, 5);
  ASSERT_TRUE(wait_until([&] { return focus_of_thread(main) == ui.page; }, kStepLimitMs))
      << "the page box did not take the focus";
  press_key(ui.page, VK_ESCAPE);
  ASSERT_NO_FATAL_FAILURE(answer_message_box(program, kCaption, L"是否退出？", IDNO));
  DWORD code = 0;
  EXPECT_FALSE(program.wait_for_exit(500, &code)) << "the program ended after No";
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_EQ(text_of(ui.page), L"1");
  // The focus goes back to the control that had it when the question came.
  EXPECT_TRUE(wait_until([&] { return focus_of_thread(main) == ui.page; }, 3000))
      << "the focus did not come back to the page box after No; it is on a window of class "
      << testing::PrintToString(class_of(focus_of_thread(main)));

  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, main));
}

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

// A site that takes the connection and never answers: with timeout=2 in
// quenlit.ini the search gives up after some 2 s and says so, and the window
// answers all the while.
TEST(ProgramOnAStalledSite, GivesUpAfterTheTimeLimitAndSaysSo) {
  FixtureHttpServer site{FixtureHttpServer::Handler([](const std::string&, FixtureConnection& connection) {
    for (int i = 0; i < 3000 && !connection.stopping(); ++i) Sleep(10);
  })};
  ASSERT_TRUE(site.listening());
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
  ASSERT_NO_FATAL_FAILURE(start_program("[site]\r\naddress=" + site.host() + "\r\ntimeout=2\r\n", started, ui));
  ProgramUnderTest& program = *started;
  HWND main = ui.window;

  SendMessageW(ui.keyword, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"abc"));
  const DWORD clicked = GetTickCount();
  PostMessageW(ui.search, BM_CLICK, 0, 0);
  DWORD longest_answer = 0;
  ASSERT_TRUE(wait_until(
      [&] {
        const DWORD asked = GetTickCount();
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &ignored);
        longest_answer = std::max<DWORD>(longest_answer, GetTickCount() - asked);
        return text_of(ui.status) == L"搜索失败：网站没有响应";
      },
      kStepLimitMs))
      << "status: " << testing::PrintToString(text_of(ui.status));
  const DWORD took = GetTickCount() - clicked;
  EXPECT_GE(took, 1500u);
  EXPECT_LE(took, 8000u);
  EXPECT_LT(longest_answer, 1000u) << "the window froze while the site stalled";
  EXPECT_EQ(site.request_count(), 1u);
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, main));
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
  const Row page1[2] = {{L"1", L"abc 纪录片 第1页 第1条", L"1.31 GB", L"2019-03-11", L"101"},
                        {L"2", L"abc 纪录片 第1页 第2条", L"1.32 GB", L"2019-03-12", L"102"}};
  ASSERT_NO_FATAL_FAILURE(expect_rows(list, page1));
  ASSERT_TRUE(wait_until([&] { return slow_answered.load(); }, kStepLimitMs))
      << "the overtaken search let go of its page";

  // Past the moment the slow page came and was read.
  Sleep(1000);
  ASSERT_NO_FATAL_FAILURE(expect_rows(list, page1));
  EXPECT_EQ(text_of(ui.status), kDone);
  std::string exported;
  ASSERT_NO_FATAL_FAILURE(export_all(*started, ui, 1, &exported));
  EXPECT_EQ(exported,
            "片名 abc 纪录片 第1页 第1条创建日期:2019-03-11  文件大小:1.31 GB\r\n"
            "磁力链接 magnet:?xt=urn:btih:0000000100000001c0ffee00c0ffee00c0ffee00&xl\r\n"
            "迅雷链接 magnet:?xt=urn:btih:0000000100000001c0ffee00c0ffee00c0ffee00&xl\r\n"
            "片名 abc 纪录片 第1页 第2条创建日期:2019-03-12  文件大小:1.32 GB\r\n"
            "磁力链接 magnet:?xt=urn:btih:0000000100000002c0ffee00c0ffee00c0ffee00&xl\r\n"
            "迅雷链接 magnet:?xt=urn:btih:0000000100000002c0ffee00c0ffee00c0ffee00&xl\r\n"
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

// A site that answers as HTTP/1.1 servers and proxies do: the page by its
// length on a connection it keeps open, in 64-byte chunks, gzip-compressed,
// gzip-compressed in two members (each half of the page one, in a chunk of
// its own), or after a 100 Continue; and an empty gzip body. Each search
// shows exactly the page's rows and its count within a few seconds, and the
// program asked for gzip.
TEST(ProgramOnAnHttp11Site, EachWayOfEndingABodyShowsTheWholePage) {
  std::vector<PageHit> ten;
  for (int i = 1; i <= 10; ++i) {
    PageHit hit = fixture_hits(1)[0];
    hit.title_html = u8"第" + std::to_string(i) + u8"条 纪录片";
    char hash[41];
    std::snprintf(hash, sizeof hash, "%040d", i);
    hit.hash = hash;
    ten.push_back(hit);
  }
  const std::string page = result_page(ten);
  FixtureHttpServer site{FixtureHttpServer::Handler([&](const std::string& target, FixtureConnection& c) {
    const auto hold_open = [&] { c.wait_until_client_gone(20000); };
    if (target.find("/length_") != std::string::npos) {
      if (c.send("HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nContent-Length: " + std::to_string(page.size()) +
                 "\r\n\r\n" + page)) {
        hold_open();
      }
    } else if (target.find("/chunks_") != std::string::npos) {
      if (!c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
      for (size_t at = 0; at < page.size(); at += 64) {
        const std::string piece = page.substr(at, 64);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        if (!c.send(size + piece + "\r\n")) return;
      }
      if (c.send("0\r\n\r\n")) hold_open();
    } else if (target.find("/gzip_") != std::string::npos) {
      const std::string body = compressed(page);
      if (c.send("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(body.size()) +
                 "\r\n\r\n" + body)) {
        hold_open();
      }
    } else if (target.find("/members_") != std::string::npos) {
      // zlib's gzip of each half on its own, one after the other.
      const size_t half = page.size() / 2;
      if (!c.send("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
      for (const std::string& member : {compressed(page.substr(0, half)), compressed(page.substr(half))}) {
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", member.size());
        if (!c.send(size + member + "\r\n")) return;
      }
      if (c.send("0\r\n\r\n")) hold_open();
    } else if (target.find("/emptygzip_") != std::string::npos) {
      if (c.send("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 0\r\n\r\n")) hold_open();
    } else if (target.find("/continue_") != std::string::npos) {
      c.send("HTTP/1.1 100 Continue\r\n\r\n" + FixtureHttpServer::response(200, "OK", page));
    }
  })};
  ASSERT_TRUE(site.listening());
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
  ASSERT_NO_FATAL_FAILURE(start_program(settings_for(site), started, ui));
  const RemoteList list(started->process(), ui.list);
  const struct {
    const wchar_t* keyword;
    const wchar_t* status;
    int rows;
  } searches[] = {
      {L"length", L"搜索完毕共获取【10】条信息", 10},   {L"chunks", L"搜索完毕共获取【10】条信息", 10},
      {L"gzip", L"搜索完毕共获取【10】条信息", 10},     {L"members", L"搜索完毕共获取【10】条信息", 10},
      {L"emptygzip", L"搜索完毕共获取【0】条信息", 0}, {L"continue", L"搜索完毕共获取【10】条信息", 10},
  };
  for (const auto& search : searches) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(search.keyword)));
    const DWORD clicked = GetTickCount();
    const size_t asked = site.request_count();
    search_for(ui, search.keyword);
    // Asked: the search before it is over, its status gone.
    ASSERT_TRUE(wait_until([&] { return site.request_count() > asked; }, kStepLimitMs));
    ASSERT_TRUE(wait_for_status(ui, search.status)) << "status: " << testing::PrintToString(text_of(ui.status));
    EXPECT_LT(GetTickCount() - clicked, 5000u);
    ASSERT_EQ(list.rows(), search.rows);
    if (search.rows == 0) continue;
    EXPECT_EQ(list.cell(0, 1), L"第1条 纪录片");
    EXPECT_EQ(list.cell(9, 1), L"第10条 纪录片");
    EXPECT_EQ(list.cell(9, 5), L"0000000000000000000000000000000000000010");
  }
  for (const SeenRequest& request : site.requests()) {
    EXPECT_EQ(request.header_values("Accept-Encoding"), std::vector<std::string>{"gzip, deflate"}) << request.target;
  }
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(*started, ui.window));
}

// A page that takes a few seconds to arrive: the status line says how much
// has come while it does, then the page's hits and the final count.
TEST(ProgramOnASlowPage, TheStatusTellsHowMuchHasCome) {
  const std::string page = result_page(fixture_hits(1)) + "<!--" + std::string(1300 * 1024, 'x') + "-->";
  FixtureHttpServer site{FixtureHttpServer::Handler([&](const std::string&, FixtureConnection& connection) {
    if (!connection.send("HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n\r\n")) return;
    const size_t piece = 48 * 1024;
    for (size_t sent = 0; sent < page.size() && !connection.stopping(); sent += piece) {
      if (!connection.send(page.substr(sent, piece))) return;
      Sleep(100);
    }
  })};
  ASSERT_TRUE(site.listening());
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
  ASSERT_NO_FATAL_FAILURE(start_program(settings_for(site), started, ui));
  search_for(ui, L"abc");
  std::vector<std::wstring> seen;
  ASSERT_TRUE(wait_until(
      [&] {
        const std::wstring status = text_of(ui.status);
        if (seen.empty() || seen.back() != status) seen.push_back(status);
        return status == kDone;
      },
      kStepLimitMs))
      << "status: " << testing::PrintToString(text_of(ui.status));
  const auto shown = [&](const std::wstring& start, const std::wstring& unit) {
    return std::any_of(seen.begin(), seen.end(), [&](const std::wstring& status) {
      return status.rfind(start, 0) == 0 && status.size() > start.size() + unit.size() &&
             status.compare(status.size() - unit.size(), unit.size(), unit) == 0;
    });
  };
  EXPECT_TRUE(shown(L"正在搜索....（已收到 ", L" KB）")) << testing::PrintToString(seen);
  EXPECT_TRUE(shown(L"正在搜索....（已收到 1.", L" MB）")) << testing::PrintToString(seen);
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(*started, ui.window));
}

// A site that streams a page without end: reading stops at 256 MB, the hits
// at its start are shown, the status says the page is incomplete, and the
// program stays well within 1 GB of memory meanwhile.
TEST(ProgramOnAnEndlessPage, StopsAtTheSizeLimitShowsItsHitsAndStaysWithinMemory) {
  FixtureHttpServer site{FixtureHttpServer::Handler([](const std::string&, FixtureConnection& connection) {
    std::vector<PageHit> hits = fixture_hits(1);
    for (int page = 2; page <= 5; ++page) {
      for (const PageHit& hit : fixture_hits(page)) hits.push_back(hit);
    }
    if (!connection.send("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + result_page(hits))) return;
    const std::string filler(64 * 1024, 'x');
    for (size_t sent = 0; sent < (size_t{1} << 30) && !connection.stopping(); sent += filler.size()) {
      if (!connection.send(filler)) return;
    }
  })};
  ASSERT_TRUE(site.listening());
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
  ASSERT_NO_FATAL_FAILURE(start_program(settings_for(site), started, ui));
  ProgramUnderTest& program = *started;
  HWND main = ui.window;

  SendMessageW(ui.keyword, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"abc"));
  PostMessageW(ui.search, BM_CLICK, 0, 0);
  ASSERT_TRUE(wait_until([&] { return text_of(ui.status) == L"页面不完整共获取【10】条信息"; }, 60000))
      << "status: " << testing::PrintToString(text_of(ui.status));
  EXPECT_EQ(RemoteList(program.process(), ui.list).rows(), 10);
  PROCESS_MEMORY_COUNTERS counters{};
  ASSERT_TRUE(K32GetProcessMemoryInfo(program.process(), &counters, sizeof counters));
  EXPECT_GT(counters.PeakWorkingSetSize, size_t{256} << 20) << "the body seems not to have been read";
  EXPECT_LT(counters.PeakWorkingSetSize, size_t{1} << 30);
  std::printf("peak working set %zu MB, peak private bytes %zu MB\n", counters.PeakWorkingSetSize >> 20,
              counters.PeakPagefileUsage >> 20);
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, main));
}

// address= with two sites, the first of which fails: the search gets its
// rows from the second within the same search, and the next search goes
// straight to the one that answered.
TEST(ProgramWithTwoAddresses, TheSecondAnswersWhenTheFirstIsAClosedPortOrBusy) {
  FixtureHttpServer busy([](const std::string&) { return FixtureHttpServer::response(503, "Busy", "busy"); });
  ASSERT_TRUE(busy.listening());
  const std::string closed = "127.0.0.1:" + std::to_string(FixtureHttpServer::unused_port());
  const Row page1[2] = {{L"1", L"abc 纪录片 第1页 第1条", L"1.31 GB", L"2019-03-11", L"101"},
                        {L"2", L"abc 纪录片 第1页 第2条", L"1.32 GB", L"2019-03-12", L"102"}};
  for (const std::string& first : {closed, busy.host()}) {
    SCOPED_TRACE(first);
    FixtureHttpServer site{serve_fixture_pages};
    ASSERT_TRUE(site.listening());
    const size_t busy_before = busy.request_count();
    std::unique_ptr<ProgramUnderTest> started;
    MainWindow ui;
    ASSERT_NO_FATAL_FAILURE(
        start_program("[site]\r\naddress=" + first + "  http://" + site.host() + "\r\n", started, ui));
    const RemoteList list(started->process(), ui.list);

    search_for(ui, L"abc");
    ASSERT_TRUE(wait_for_status(ui, kDone)) << "status: " << testing::PrintToString(text_of(ui.status));
    ASSERT_NO_FATAL_FAILURE(expect_rows(list, page1));
    ASSERT_EQ(site.request_count(), 1u);
    const size_t busy_asked = busy.request_count() - busy_before;
    EXPECT_EQ(busy_asked, first == busy.host() ? 1u : 0u);

    // 下一页: straight to the second site.
    PostMessageW(ui.next, BM_CLICK, 0, 0);
    ASSERT_TRUE(wait_until([&] { return site.request_count() == 2 && text_of(ui.status) == kDone; }, kStepLimitMs))
        << "status: " << testing::PrintToString(text_of(ui.status));
    EXPECT_EQ(site.requests()[1].target, "/search/abc_ctime_2.html");
    EXPECT_EQ(text_of(ui.page), L"2");
    EXPECT_EQ(busy.request_count() - busy_before, busy_asked) << "the next search asked the busy site again";
    ASSERT_NO_FATAL_FAILURE(close_answering_yes(*started, ui.window));
  }
}

// Every address fails: the status is that of the last one tried.
TEST(ProgramWithTwoAddresses, WhenBothFailTheStatusIsTheLastOnes) {
  FixtureHttpServer busy([](const std::string&) { return FixtureHttpServer::response(503, "Busy", "busy"); });
  ASSERT_TRUE(busy.listening());
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
  ASSERT_NO_FATAL_FAILURE(start_program("[site]\r\naddress=127.0.0.1:" +
                                            std::to_string(FixtureHttpServer::unused_port()) + " " + busy.host() +
                                            "\r\n",
                                        started, ui));
  search_for(ui, L"abc");
  EXPECT_TRUE(wait_for_status(ui, L"搜索失败：网站返回503")) << "status: " << testing::PrintToString(text_of(ui.status));
  EXPECT_EQ(busy.request_count(), 1u);
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(*started, ui.window));
}

// The program's one message at start-up about its settings file: it shows
// `problems` (what follows the file's path), is answered OK, and no second
// one comes before the main window; gives the main window.
void expect_one_settings_message(ProgramUnderTest& program, const std::wstring& problems, HWND* main) {
  ASSERT_EQ(program.problem(), L"");
  HWND box = program.wait_for_message_box(kStartLimitMs);
  ASSERT_NE(box, nullptr) << "no message about the settings file";
  EXPECT_EQ(text_of(box), L"提示");
  EXPECT_EQ(message_box_text(box), L"设置文件 " + program.folder() + L"quenlit.ini 有误：\r\n" + problems);
  ASSERT_TRUE(press_button(box, IDOK));
  *main = program.wait_for_window(kCaption, kStartLimitMs);
  ASSERT_NE(*main, nullptr) << "the main window did not show after the message";
  EXPECT_EQ(program.find_top_level(L"#32770"), nullptr) << "a second message came";
}

TEST(ProgramWithBadSettings, AMalformedSettingsFileIsReportedOnceAndTheProgramGoesOn) {
  ProgramUnderTest program("[site]\r\naddress=127.0.0.1:99999\r\n");
  HWND main = nullptr;
  ASSERT_NO_FATAL_FAILURE(expect_one_settings_message(
      program,
      L"第 2 行：地址“127.0.0.1:99999”的端口“99999”不是 1 到 65535 之间的数。\r\n\r\n这次将使用默认的搜索网站 " +
          default_site() + L"。",
      &main));
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, main));
}

// The [page] keys of a site whose markup and address scheme changed (its
// hits as "<h3 class=name>…</h3><p>大小 … · 日期 … · 人气 …</p>"), but its hash.
const std::string kChangedSiteLayout = u8"path=/find?q={keyword}&page={page}\r\n"
                                       u8"title=<h3 class=\"name\">(.*?)</h3>\r\n"
                                       u8"date=日期 (\\d{4}-\\d\\d-\\d\\d)\r\n"
                                       u8"size=大小 ([^<]*?) ·\r\n"
                                       u8"popularity=人气 (\\d+)\r\n";

// A site whose markup and address scheme changed, mended by a quenlit.ini
// that describes it: the rows and the export come out right.
TEST(ProgramOnAChangedSite, AQuenlitIniWithItsLayoutReadsItsPages) {
  const auto changed_page = [](const std::string& target) {
    if (target.rfind("/find?q=", 0) != 0) return FixtureHttpServer::response(404, "Not Found", "no such page");
    std::string page = u8"<html><body><ul>\n";
    for (int n = 1; n <= 2; ++n) {
      const std::string i = std::to_string(n);
      page += u8"<li class=\"hit\"><a href=\"magnet:?xt=urn:btih:" + std::string(39, '0') + i +
              u8"\">磁力</a>\n<h3 class=\"name\">新版 <em>abc</em> 第" + i +
              u8"条</h3>\n<p>大小 7" + i + u8"0 MB · 日期 2025-0" + i + u8"-02 · 人气 " + i + u8"5</p>\n"
              u8"<a class=\"dl\" href=\"thunder://x" + i + u8"\">迅雷</a></li>\n";
    }
    return FixtureHttpServer::response(200, "OK", page + u8"</ul></body></html>\n");
  };
  FixtureHttpServer site(changed_page);
  ASSERT_TRUE(site.listening());
  const std::string settings = u8"[site]\r\naddress=" + site.host() +
                               u8"\r\n[page]\r\n" + kChangedSiteLayout + u8"hash=btih:([0-9a-f]{40})\r\n"
                               u8"link=<a class=\"dl\" href=\"([^\"]*)\">\r\n";
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
  ASSERT_NO_FATAL_FAILURE(start_program(settings, started, ui));
  ProgramUnderTest& program = *started;
  EXPECT_EQ(program.find_top_level(L"#32770"), nullptr) << "a sound file got a message";
  const RemoteList list(program.process(), ui.list);

  search_for(ui, L"纪录 片");
  ASSERT_TRUE(wait_for_status(ui, kDone)) << "status: " << testing::PrintToString(text_of(ui.status));
  ASSERT_EQ(site.request_count(), 1u);
  EXPECT_EQ(site.requests()[0].target, "/find?q=纪录%20片&page=1");
  const Row rows[2] = {{L"1", L"新版 <em>abc</em> 第1条", L"710 MB", L"2025-01-02", L"15"},
                       {L"2", L"新版 <em>abc</em> 第2条", L"720 MB", L"2025-02-02", L"25"}};
  ASSERT_NO_FATAL_FAILURE(expect_rows(list, rows));
  EXPECT_EQ(list.cell(1, 5), L"0000000000000000000000000000000000000002");
  EXPECT_EQ(list.cell(1, 6), L"thunder://x2");

  std::string exported;
  ASSERT_NO_FATAL_FAILURE(export_all(program, ui, 0, &exported));
  EXPECT_EQ(exported,
            "片名 新版 <em>abc</em> 第1条创建日期:2025-01-02  文件大小:710 MB\r\n"
            "磁力链接 magnet:?xt=urn:btih:0000000000000000000000000000000000000001&xl\r\n"
            "迅雷链接 magnet:?xt=urn:btih:0000000000000000000000000000000000000001&xl\r\n"
            "片名 新版 <em>abc</em> 第2条创建日期:2025-02-02  文件大小:720 MB\r\n"
            "磁力链接 magnet:?xt=urn:btih:0000000000000000000000000000000000000002&xl\r\n"
            "迅雷链接 magnet:?xt=urn:btih:0000000000000000000000000000000000000002&xl\r\n");
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
}

// Three sites in one quenlit.ini: the fixture site, a site of another layout
// that takes its keyword in UTF-8 and writes its pages in GBK, and a dead
// port. Every site is asked at once; the hits come site by site, one row per
// torrent naming every site that gave it, and the status names the dead one.
TEST(ProgramWithSeveralSites, AsksEverySiteAndShowsWhichGaveEachHit) {
  FixtureHttpServer first{serve_fixture_pages};
  // Narrow literals are code page 936 bytes here: the page is GBK.
  FixtureHttpServer second{[](const std::string& target) {
    if (target.rfind("/find?q=", 0) != 0) return FixtureHttpServer::response(404, "Not Found", "no such page");
    Sleep(500);  // it answers after the first site
    const char* hashes[] = {"0000000100000001C0FFEE00C0FFEE00C0FFEE00", "00000000000000000000000000000000000000b2"};
    std::string page = "<html><body><ul>\n";
    for (int n = 1; n <= 2; ++n) {
      const std::string i = std::to_string(n);
      page += std::string("<li><a href=\"magnet:?xt=urn:btih:") + hashes[n - 1] + "\">磁力</a>\n" +
              "<h3 class=\"name\">新版 第" + i + "条</h3>\n<p>大小 7" + i + "0 MB · 日期 2025-0" + i + "-02 · 人气 " +
              i + "5</p></li>\n";
    }
    return FixtureHttpServer::response(200, "OK", page + "</ul></body></html>\n", "text/html; charset=gbk");
  }};
  ASSERT_TRUE(first.listening());
  ASSERT_TRUE(second.listening());
  const std::string settings = u8"[site]\r\nname=甲站\r\naddress=" + first.host() +
                               u8"\r\n[site:乙站]\r\naddress=" + second.host() +
                               u8"\r\nkeyword_encoding=utf-8\r\npage_encoding=gbk\r\n" + kChangedSiteLayout +
                               u8"hash=btih:([0-9a-fA-F]{40})\r\n"
                               u8"[site:丙站]\r\naddress=127.0.0.1:" +
                               std::to_string(FixtureHttpServer::unused_port()) + "\r\n";
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
  ASSERT_NO_FATAL_FAILURE(start_program(settings, started, ui));
  ProgramUnderTest& program = *started;
  EXPECT_EQ(program.find_top_level(L"#32770"), nullptr) << "a sound file got a message";
  const RemoteList list(program.process(), ui.list);

  search_for(ui, L"纪录片");
  ASSERT_TRUE(wait_for_status(ui, L"搜索完毕共获取【3】条信息（丙站：无法连接网站）"))
      << "status: " << testing::PrintToString(text_of(ui.status));
  ASSERT_EQ(first.request_count(), 1u);
  EXPECT_EQ(first.requests()[0].target, "/search/\xBC\xCD\xC2\xBC\xC6\xAC_ctime_1.html");
  ASSERT_EQ(second.request_count(), 1u);
  EXPECT_EQ(second.requests()[0].target, "/find?q=%E7%BA%AA%E5%BD%95%E7%89%87&page=1");
  const std::wstring rows[3][3] = {{L"1", L"abc 纪录片 第1页 第1条", L"甲站、乙站"},
                                   {L"2", L"abc 纪录片 第1页 第2条", L"甲站"},
                                   {L"3", L"新版 第2条", L"乙站"}};
  ASSERT_EQ(list.rows(), 3);
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(list.cell(r, 0), rows[r][0]);
    EXPECT_EQ(list.cell(r, 1), rows[r][1]);
    EXPECT_EQ(list.cell(r, 7), rows[r][2]);
  }
  EXPECT_EQ(list.cell(2, 2), L"720 MB");

  std::string exported;
  ASSERT_NO_FATAL_FAILURE(export_all(program, ui, 0, &exported));
  EXPECT_EQ(exported,
            "片名 abc 纪录片 第1页 第1条创建日期:2019-03-11  文件大小:1.31 GB\r\n"
            "磁力链接 magnet:?xt=urn:btih:0000000100000001c0ffee00c0ffee00c0ffee00&xl\r\n"
            "迅雷链接 magnet:?xt=urn:btih:0000000100000001c0ffee00c0ffee00c0ffee00&xl\r\n"
            "片名 abc 纪录片 第1页 第2条创建日期:2019-03-12  文件大小:1.32 GB\r\n"
            "磁力链接 magnet:?xt=urn:btih:0000000100000002c0ffee00c0ffee00c0ffee00&xl\r\n"
            "迅雷链接 magnet:?xt=urn:btih:0000000100000002c0ffee00c0ffee00c0ffee00&xl\r\n"
            "片名 新版 第2条创建日期:2025-02-02  文件大小:720 MB\r\n"
            "磁力链接 magnet:?xt=urn:btih:00000000000000000000000000000000000000b2&xl\r\n"
            "迅雷链接 magnet:?xt=urn:btih:00000000000000000000000000000000000000b2&xl\r\n");
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
}

// One malformed [page] value: one message naming its line; that key keeps
// the built-in pattern and the rest of the file (the site) is used.
TEST(ProgramWithBadSettings, AMalformedPageValueIsReportedOnceAndKeepsTheBuiltInPattern) {
  FixtureHttpServer site{serve_fixture_pages};
  ASSERT_TRUE(site.listening());
  ProgramUnderTest program("[site]\r\naddress=" + site.host() + "\r\n[page]\r\ntitle=(.*\r\n");
  HWND main = nullptr;
  ASSERT_NO_FATAL_FAILURE(expect_one_settings_message(
      program,
      L"第 4 行：title 的模式在第 1 个字符处有误：“(”没有与它配对的“)”。\r\n\r\n这次使用默认值：title（程序内置的模式）。",
      &main));
  const MainWindow ui(main);
  ASSERT_TRUE(ui.complete());
  search_for(ui, L"abc");
  ASSERT_TRUE(wait_for_status(ui, kDone)) << "status: " << testing::PrintToString(text_of(ui.status));
  ASSERT_EQ(site.request_count(), 1u);
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, main));
}

// A malformed proxy value is reported with its line, and its password is
// left out of the message. No search goes out, directly or otherwise: each
// one ends at once with a status that points at the settings file.
TEST(ProgramWithBadSettings, AMalformedProxyIsReportedWithoutItsPasswordAndNoSearchGoesOut) {
  FixtureHttpServer site{serve_fixture_pages};
  ASSERT_TRUE(site.listening());
  ProgramUnderTest program("[site]\r\naddress=" + site.host() + "\r\nproxy=http://me:pa55word@127.0.0.1\r\n");
  HWND main = nullptr;
  ASSERT_NO_FATAL_FAILURE(expect_one_settings_message(
      program,
      L"第 3 行：代理“http://me:***@127.0.0.1”没有写端口（例如 127.0.0.1:7890）。\r\n\r\n"
      L"代理设置有误：改好 quenlit.ini 之前，搜索一律不发出（不会改为直接连接）。",
      &main));
  const MainWindow ui(main);
  ASSERT_TRUE(ui.complete());
  search_for(ui, L"abc");
  ASSERT_TRUE(wait_for_status(ui, L"搜索失败：代理设置有误，请检查 quenlit.ini"))
      << "status: " << testing::PrintToString(text_of(ui.status));
  EXPECT_EQ(site.request_count(), 0u);
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, main));
}

}  // namespace

namespace {

// The program on the test's display, whatever its scale (ctest runs this at
// 96, 120 and 144 DPI): the window and the list at their scaled places, and
// the list's menu key opening the popup menu at the list's top-left corner
// when no row is selected.
TEST(ProgramOnAScaledDisplay, OpensAtItsScaleAndTheListsMenuKeyShowsTheMenu) {
  const struct {
    int dpi, width, height, list_top, list_width;
  } layouts[] = {{96, 629, 356, 37, 632}, {120, 786, 445, 46, 790}, {144, 944, 534, 56, 948}};
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const auto* layout = std::find_if(std::begin(layouts), std::end(layouts), [&](const auto& l) { return l.dpi == dpi; });
  ASSERT_NE(layout, std::end(layouts)) << "no figures for a display of " << dpi << " DPI";

  ProgramUnderTest program("");
  ASSERT_EQ(program.problem(), L"");
  HWND main = program.wait_for_window(kCaption, kStartLimitMs);
  ASSERT_NE(main, nullptr) << "the main window did not show";
  RECT frame{};
  GetWindowRect(main, &frame);
  EXPECT_EQ(frame.right - frame.left, layout->width);
  EXPECT_EQ(frame.bottom - frame.top, layout->height);
  HWND list = child_at(main, L"SysListView32", 0, layout->list_top);
  ASSERT_NE(list, nullptr) << "no list at 0, " << layout->list_top;
  RECT list_frame{};
  GetWindowRect(list, &list_frame);
  EXPECT_EQ(list_frame.right - list_frame.left, layout->list_width);

  // The key goes through the system's input, as a keyboard's would: the
  // system makes the menu request of it, not of a posted key message.
  SetForegroundWindow(main);
  click(list, 5, 5);
  ASSERT_TRUE(wait_until([&] { return focus_of_thread(main) == list && GetForegroundWindow() == main; }, kStepLimitMs))
      << "the list did not get the focus";
  INPUT menu_key[2] = {};
  for (INPUT& input : menu_key) {
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_APPS;
  }
  menu_key[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, menu_key, sizeof(INPUT));
  HWND menu = nullptr;
  ASSERT_TRUE(wait_until([&] { return (menu = program.find_top_level(L"#32768")) != nullptr; }, kStepLimitMs))
      << "the menu key showed no menu";
  RECT shown{};
  GetWindowRect(menu, &shown);
  POINT corner{0, 0};
  ClientToScreen(list, &corner);
  EXPECT_EQ(shown.left, corner.x);
  EXPECT_EQ(shown.top, corner.y);
  press_key(menu, VK_ESCAPE);
  EXPECT_TRUE(wait_until([&] { return !IsWindowVisible(menu); }, kStepLimitMs)) << "the menu did not close";
  close_answering_yes(program, main);
}

// Two sites, one whole and one that closes half-way through its announced
// page: the status names the cut one and does not say the search is done.
TEST(ProgramWithSeveralSites, ASiteCutHalfWayIsNamedAndTheSearchIsNotDone) {
  FixtureHttpServer whole{serve_fixture_pages};
  FixtureHttpServer cut{FixtureHttpServer::Handler([](const std::string& target, FixtureConnection& c) {
    const std::string page = result_page(fixture_hits(page_of_target(target)));
    c.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(page.size()) + "\r\n\r\n" +
           page.substr(0, page.size() / 2));
  })};
  ASSERT_TRUE(whole.listening());
  ASSERT_TRUE(cut.listening());
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
  ASSERT_NO_FATAL_FAILURE(start_program(u8"[site]\r\nname=甲站\r\naddress=" + whole.host() +
                                            u8"\r\n[site:乙站]\r\naddress=" + cut.host() + "\r\n",
                                        started, ui));
  search_for(ui, L"abc");
  ASSERT_TRUE(wait_until([&] { return text_of(ui.status).rfind(L"正在搜索", 0) != 0 && cut.request_count() == 1; },
                         kStepLimitMs));
  const std::wstring status = text_of(ui.status);
  EXPECT_EQ(status.rfind(L"搜索完毕", 0), std::wstring::npos) << testing::PrintToString(status);
  EXPECT_EQ(status.rfind(L"页面不完整共获取【", 0), 0u) << testing::PrintToString(status);
  EXPECT_NE(status.find(L"（乙站：页面不完整）"), std::wstring::npos) << testing::PrintToString(status);
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(*started, ui.window));
}

// A site that writes its pages in code page 936, whose title pattern holds
// Chinese, with a captcha widget on its result page: its seven hits are
// shown, not taken for a bot check.
TEST(ProgramOnAGbkSite, APageWithACaptchaWidgetGivesItsRows) {
  FixtureHttpServer site{[](const std::string&) {
    // Narrow literals are code page 936 bytes here: the page is GBK.
    std::string page = "<html><div class=\"g-recaptcha\" data-sitekey=\"k\"></div>\n";
    for (int i = 1; i <= 7; ++i) page += "<a class=\"name\">第" + std::to_string(i) + "个新版</a>\n";
    return FixtureHttpServer::response(200, "OK", page, "text/html; charset=gbk");
  }};
  ASSERT_TRUE(site.listening());
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
  ASSERT_NO_FATAL_FAILURE(start_program("[site]\r\naddress=" + site.host() +
                                            u8"\r\n[page]\r\npage_encoding=gbk\r\n"
                                            u8"title=<a class=\"name\">([^<]*新版[^<]*)</a>\\n\r\n",
                                        started, ui));
  EXPECT_EQ(started->find_top_level(L"#32770"), nullptr) << "a sound file got a message";
  const RemoteList list(started->process(), ui.list);
  search_for(ui, L"abc");
  ASSERT_TRUE(wait_for_status(ui, L"搜索完毕共获取【7】条信息")) << testing::PrintToString(text_of(ui.status));
  ASSERT_EQ(list.rows(), 7);
  EXPECT_EQ(list.cell(6, 1), L"第7个新版");
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(*started, ui.window));
}

int threads_of(DWORD process) {
  int count = 0;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == process) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

// Forty sites on one host: every one is asked, never more than eight at once,
// the program's threads stay within a few of their count at rest, and the
// search ends done.
TEST(ProgramWithFortySites, AsksEveryOneNeverMoreThanEightAtOnce) {
  std::atomic<int> in_flight{0};
  std::atomic<int> most_in_flight{0};
  FixtureHttpServer site{[&](const std::string& target) {
    const int now = ++in_flight;
    for (int most = most_in_flight.load(); now > most && !most_in_flight.compare_exchange_weak(most, now);) {
    }
    Sleep(300);
    --in_flight;
    return serve_fixture_pages(target);
  }};
  ASSERT_TRUE(site.listening());
  std::string settings = u8"[site]\r\nname=站0\r\naddress=" + site.host() + "\r\n";
  for (int i = 1; i < 40; ++i) settings += u8"[site:站" + std::to_string(i) + "]\r\naddress=" + site.host() + "\r\n";
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
  ASSERT_NO_FATAL_FAILURE(start_program(settings, started, ui));
  EXPECT_EQ(started->find_top_level(L"#32770"), nullptr) << "a sound file got a message";
  const DWORD process = GetProcessId(started->process());
  const int at_rest = threads_of(process);
  ASSERT_GT(at_rest, 0);
  int most_threads = at_rest;
  search_for(ui, L"abc");
  ASSERT_TRUE(wait_until(
      [&] {
        most_threads = std::max(most_threads, threads_of(process));
        return text_of(ui.status) == L"搜索完毕共获取【2】条信息";
      },
      kStepLimitMs))
      << testing::PrintToString(text_of(ui.status));
  EXPECT_EQ(site.request_count(), 40u);
  EXPECT_LE(most_in_flight.load(), 8);
  EXPECT_LE(most_threads - at_rest, 16) << most_threads << " threads at most, " << at_rest << " at rest";
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(*started, ui.window));
}

// The keyword box's memory across runs, kept in 搜索记录.txt beside the
// program: UTF-8 with its byte-order mark, one keyword a line, newest first.
const std::wstring kHistoryFile = L"搜索记录.txt";
const std::string kHistoryMark = "\xEF\xBB\xBF";
const std::string kJiluUtf8 = "\xE7\xBA\xAA\xE5\xBD\x95\xE7\x89\x87";  // 纪录片

// Searches for `keyword` and waits until the site has had `requests` in all
// and the search is done.
void search_and_wait(const FixtureHttpServer& site, const MainWindow& ui, const std::wstring& keyword,
                     size_t requests) {
  search_for(ui, keyword);
  ASSERT_TRUE(wait_until([&] { return site.request_count() == requests && text_of(ui.status) == kDone; },
                         kStepLimitMs))
      << "status: " << testing::PrintToString(text_of(ui.status));
}

void restart_program(ProgramUnderTest& program, MainWindow& ui) {
  ASSERT_TRUE(program.restart()) << "the program did not start again";
  HWND main = program.wait_for_window(kCaption, kStartLimitMs);
  ASSERT_NE(main, nullptr) << "the main window did not show again";
  ui = MainWindow(main);
  ASSERT_TRUE(ui.complete()) << "a control is missing";
}

// The program on the test site, started with `extra` settings after the site's.
class ProgramKeepingKeywords : public testing::Test {
protected:
  void start(const std::string& extra = "") {
    ASSERT_TRUE(site.listening());
    ASSERT_NO_FATAL_FAILURE(start_program(settings_for(site) + extra, started, ui));
  }

  FixtureHttpServer site{serve_fixture_pages};
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
};

TEST_F(ProgramKeepingKeywords, ThreeSearchesAndARestartLeaveEachOnceNewestFirst) {
  ASSERT_NO_FATAL_FAILURE(start());
  ProgramUnderTest& program = *started;
  EXPECT_FALSE(program.has_file(kHistoryFile)) << "a file before any search";

  ASSERT_NO_FATAL_FAILURE(search_and_wait(site, ui, L"abc", 1));
  ASSERT_NO_FATAL_FAILURE(search_and_wait(site, ui, L"纪录片", 2));
  ASSERT_NO_FATAL_FAILURE(search_and_wait(site, ui, L"abc", 3));
  // A page command keeps nothing.
  PostMessageW(ui.next, BM_CLICK, 0, 0);
  ASSERT_TRUE(wait_until([&] { return site.request_count() == 4 && text_of(ui.status) == kDone; }, kStepLimitMs));
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
  std::string kept;
  ASSERT_TRUE(program.read_file(kHistoryFile, &kept)) << "no 搜索记录.txt";
  EXPECT_EQ(kept, kHistoryMark + "abc\r\n" + kJiluUtf8 + "\r\n");

  // The next run goes on from the file: a new keyword comes first, the
  // earlier ones after it.
  ASSERT_NO_FATAL_FAILURE(restart_program(program, ui));
  ASSERT_NO_FATAL_FAILURE(search_and_wait(site, ui, L"a b", 5));
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
  ASSERT_TRUE(program.read_file(kHistoryFile, &kept));
  EXPECT_EQ(kept, kHistoryMark + "a b\r\nabc\r\n" + kJiluUtf8 + "\r\n");
}

TEST_F(ProgramKeepingKeywords, KeepZeroRemovesTheFileAndKeepsNothing) {
  ASSERT_NO_FATAL_FAILURE(start());
  ProgramUnderTest& program = *started;
  ASSERT_NO_FATAL_FAILURE(search_and_wait(site, ui, L"abc", 1));
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
  ASSERT_TRUE(program.has_file(kHistoryFile));

  ASSERT_TRUE(program.write_file(L"quenlit.ini", settings_for(site) + "[history]\r\nkeep=0\r\n"));
  ASSERT_NO_FATAL_FAILURE(restart_program(program, ui));
  EXPECT_EQ(program.find_top_level(L"#32770"), nullptr) << "keep=0 got a message";
  EXPECT_TRUE(wait_until([&] { return !program.has_file(kHistoryFile); }, kStepLimitMs)) << "the file stayed";
  ASSERT_NO_FATAL_FAILURE(search_and_wait(site, ui, L"纪录片", 2));
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
  EXPECT_FALSE(program.has_file(kHistoryFile)) << "keep=0 wrote the file";
}

// A keep of 2: the oldest goes.
TEST_F(ProgramKeepingKeywords, KeepTwoKeepsTheTwoNewest) {
  ASSERT_NO_FATAL_FAILURE(start("[history]\r\nkeep=2\r\n"));
  ProgramUnderTest& program = *started;
  ASSERT_NO_FATAL_FAILURE(search_and_wait(site, ui, L"one", 1));
  ASSERT_NO_FATAL_FAILURE(search_and_wait(site, ui, L"two", 2));
  ASSERT_NO_FATAL_FAILURE(search_and_wait(site, ui, L"three", 3));
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
  std::string kept;
  ASSERT_TRUE(program.read_file(kHistoryFile, &kept));
  EXPECT_EQ(kept, kHistoryMark + "three\r\ntwo\r\n");
}

// Another program (a sync or backup tool) holds 搜索记录.txt without sharing
// while quenlit starts, and lets it go before the search: the file is left
// as it was, every keyword in it kept for the next run.
TEST_F(ProgramKeepingKeywords, AFileHeldWithoutSharingAtStartUpKeepsEveryKeyword) {
  ASSERT_NO_FATAL_FAILURE(start());
  ProgramUnderTest& program = *started;
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
  const std::string kept_before = kHistoryMark + "one\r\n" + kJiluUtf8 + "\r\nthree\r\n";
  ASSERT_TRUE(program.write_file(kHistoryFile, kept_before));
  {
    const std::wstring path = program.folder() + kHistoryFile;
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::unique_ptr<void, decltype(&CloseHandle)> holder(held, CloseHandle);
    ASSERT_NO_FATAL_FAILURE(restart_program(program, ui));
  }
  ASSERT_NO_FATAL_FAILURE(search_and_wait(site, ui, L"新词", 1));
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
  std::string kept;
  ASSERT_TRUE(program.read_file(kHistoryFile, &kept));
  EXPECT_EQ(kept, kept_before);
}

}  // namespace
