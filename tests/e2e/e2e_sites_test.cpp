// Which sites a search of the real program asks, and how it reads their
// pages: two addresses of one site, several sites at once (one cut
// half-way, one named twice, one without an address), forty of them, a site
// whose layout changed, a GBK page and a site in sites\*.ini. Expected texts
// are literals: wide ones for what the window shows, narrow ones (compiled
// into code page 936) for the bytes of the export file and of GBK pages.
#include <windows.h>

#include <tlhelp32.h>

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

// The [page] keys of a site whose markup and address scheme changed (its
// hits as "<h3 class=name>…</h3><p>大小 … · 日期 … · 人气 …</p>"), but its hash.
const std::string kChangedSiteLayout = u8"path=/find?q={keyword}&page={page}\r\n"
                                       u8"title=<h3 class=\"name\">(.*?)</h3>\r\n"
                                       u8"date=日期 (\\d{4}-\\d\\d-\\d\\d)\r\n"
                                       u8"size=大小 ([^<]*?) ·\r\n"
                                       u8"popularity=人气 (\\d+)\r\n";

// address= with two sites, the first of which fails: the search gets its
// rows from the second within the same search, and the next search goes
// straight to the one that answered.
TEST(ProgramWithTwoAddresses, TheSecondAnswersWhenTheFirstIsAClosedPortOrBusy) {
  FixtureHttpServer busy([](const std::string&) { return FixtureHttpServer::response(503, "Busy", "busy"); });
  ASSERT_TRUE(busy.listening());
  const std::string closed = "127.0.0.1:" + std::to_string(FixtureHttpServer::unused_port());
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
    ASSERT_NO_FATAL_FAILURE(expect_rows(list, kFixturePage1Rows));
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
  EXPECT_EQ(exported, kFixturePage1Export +
                          "片名 新版 第2条创建日期:2025-02-02  文件大小:720 MB\r\n"
                          "磁力链接 magnet:?xt=urn:btih:00000000000000000000000000000000000000b2&xl\r\n"
                          "迅雷链接 magnet:?xt=urn:btih:00000000000000000000000000000000000000b2&xl\r\n");
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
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
  ASSERT_NO_FATAL_FAILURE(expect_one_settings_message(
      program,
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
  const std::vector<ListRow> rows = {{L"1", L"新版 <em>abc</em> 第1条", L"710 MB", L"2025-01-02", L"15"},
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
