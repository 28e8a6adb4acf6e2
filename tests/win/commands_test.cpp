#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/main_window_win32.h"
#include "app/window_controls_win32.h"
#include "app/program_state.h"
#include "tests/win/search_test_support.h"
#include "tests/win/window_test_support.h"
#include "win32/handles_win32.h"

namespace {

void click(Control button) { SendMessageW(control_handle(button), BM_CLICK, 0, 0); }

void set_text(Control c, const wchar_t* text) { SetWindowTextW(control_handle(c), text); }

// Types Enter into the keyword box the way the message loop delivers it; with
// Alt held it comes as a system key (context bit 29 set).
void press_enter_in_keyword_box(bool alt = false) {
  HWND box = control_handle(Control::KeywordBox);
  SetFocus(box);
  PostMessageW(box, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, VK_RETURN, alt ? 0x20000001 : 1);
  PostMessageW(box, alt ? WM_SYSKEYUP : WM_KEYUP, VK_RETURN, alt ? 0xE0000001 : 0xC0000001);
  pump_messages(20);
}

// The keyword is set first (which puts "1" into the page box), then the page box.
void prepare(const wchar_t* keyword, const wchar_t* page_box) {
  set_text(Control::KeywordBox, keyword);
  set_text(Control::PageBox, page_box);
}

std::vector<int> pages_asked(const FixtureHttpServer& server) {
  std::vector<int> pages;
  for (const SeenRequest& request : server.requests()) pages.push_back(page_of_target(request.target));
  return pages;
}

TEST(SearchCommands, NextPageAdvancesTheBoxAndAsksForItsWholePart) {
  const struct {
    const wchar_t* box;
    const wchar_t* after;
    int page;
  } cases[] = {
      {L"1", L"2", 2},   {L"2.5", L"3.5", 3}, {L"abc", L"1", 1}, {L"", L"1", 1},
      {L"３", L"4", 4},  {L"-5", L"-4", -4},  {L"4294967295", L"4294967296", 0},
  };
  SearchSiteFixture site;
  std::vector<int> expected_pages;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.box)));
    prepare(L"abc", c.box);
    click(Control::NextPage);
    EXPECT_EQ(wide_control_text(Control::PageBox), c.after);
    EXPECT_EQ(tested_window().searches.page_counter(), c.page);
    ASSERT_TRUE(site.wait_for_workers(1)) << "the search did not finish within 20 s";
    expected_pages.push_back(c.page);
  }
  EXPECT_EQ(pages_asked(site.server()), expected_pages);
}

TEST(SearchCommands, PreviousPageStepsBackOnlyWhileTheNumberStaysAboveZero) {
  SearchSiteFixture site;
  for (const wchar_t* box : {L"1", L"0", L"1.00000001", L"abc"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(box)));
    prepare(L"abc", box);
    tested_window().searches.set_page_counter(77);
    click(Control::PreviousPage);
    EXPECT_EQ(wide_control_text(Control::PageBox), box);
    EXPECT_EQ(tested_window().searches.page_counter(), 77);
  }
  const struct {
    const wchar_t* box;
    const wchar_t* after;
    int page;
  } cases[] = {{L"2", L"1", 1}, {L"1.5", L"0.5", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.box)));
    prepare(L"abc", c.box);
    click(Control::PreviousPage);
    EXPECT_EQ(wide_control_text(Control::PageBox), c.after);
    EXPECT_EQ(tested_window().searches.page_counter(), c.page);
    ASSERT_TRUE(site.wait_for_workers(1)) << "the search did not finish within 20 s";
  }
  // Only the two steps that went ahead asked for a page.
  EXPECT_EQ(pages_asked(site.server()), (std::vector<int>{1, 0}));
}

TEST(SearchCommands, SearchAsksForTheBoxNumbersWholePartAndLeavesTheBox) {
  const struct {
    const wchar_t* box;
    int page;
  } cases[] = {{L"3", 3}, {L"2.9", 2}, {L"-2.9", -2}, {L"abc", 0}, {L"4294967297", 1}, {L"１２", 12}};
  SearchSiteFixture site;
  std::vector<int> expected_pages;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.box)));
    prepare(L"abc", c.box);
    click(Control::SearchButton);
    EXPECT_EQ(wide_control_text(Control::PageBox), c.box);
    EXPECT_EQ(tested_window().searches.page_counter(), c.page);
    ASSERT_TRUE(site.wait_for_workers(1)) << "the search did not finish within 20 s";
    expected_pages.push_back(c.page);
  }
  EXPECT_EQ(pages_asked(site.server()), expected_pages);
}

TEST(SearchCommands, AnEmptyKeywordIsRefusedWithAMessageAndTheFocusGoesBack) {
  SearchSiteFixture site;
  set_text(Control::KeywordBox, L"");
  set_text(Control::PageBox, L"5");
  tested_window().searches.set_page_counter(5);
  const unsigned finished = tested_window().searches.pages_ended();
  for (Control button : {Control::SearchButton, Control::NextPage, Control::PreviousPage}) {
    SCOPED_TRACE(static_cast<int>(button));
    SetFocus(control_handle(Control::PageBox));
    MessageBoxAnswerer answerer({IDOK});
    click(button);
    ASSERT_TRUE(pump_until([&] { return answerer.answered() == 1; })) << "no message within 10 s";
    EXPECT_EQ(answerer.seen()[0].title, L"提示");
    EXPECT_EQ(answerer.seen()[0].text, L"请输入要搜索的内容");
    EXPECT_TRUE(pump_until([] { return GetFocus() == control_handle(Control::KeywordBox); }, 2000))
        << "the focus is on " << GetFocus();
    EXPECT_EQ(wide_control_text(Control::PageBox), L"5");
    EXPECT_EQ(tested_window().searches.page_counter(), 5);
  }
  // One search that goes ahead, to the server and back: a worker started by
  // a refused click would have asked before it or with it.
  prepare(L"abc", L"1");
  click(Control::SearchButton);
  ASSERT_TRUE(site.wait_for_workers(1)) << "the search did not finish within 20 s";
  EXPECT_EQ(tested_window().searches.pages_ended(), finished + 1);
  ASSERT_EQ(site.server().request_count(), 1u);
  EXPECT_EQ(site.server().requests()[0].target, "/search/abc_ctime_1.html");
}

// A program built without a site of its own and given none: every search
// command sends nothing, and says where a site is set.
TEST(SearchCommands, WithNoSiteSetASearchSendsNothingAndSaysWhereToSetOne) {
  MainWindowFixture fixture;  // the built-in site: the placeholder host
  ASSERT_TRUE(fixture.window());
  prepare(L"abc", L"1");
  for (Control button : {Control::SearchButton, Control::NextPage}) {
    SCOPED_TRACE(static_cast<int>(button));
    MessageBoxAnswerer answerer({IDOK});
    click(button);
    ASSERT_TRUE(pump_until([&] { return answerer.answered() == 1; })) << "no message within 10 s";
    EXPECT_EQ(answerer.seen()[0].title, L"提示");
    const std::wstring& text = answerer.seen()[0].text;
    EXPECT_EQ(text.find(L"尚未设置搜索网站"), 0u) << testing::PrintToString(text);
    for (const wchar_t* named : {L"quenlit.ini", L"[site]", L"address=", L"quenlit.ini.example"}) {
      EXPECT_NE(text.find(named), std::wstring::npos) << named;
    }
    EXPECT_EQ(wide_control_text(Control::StatusLabel), L"尚未设置搜索网站");
    EXPECT_EQ(tested_window().searches.newest(), nullptr) << "a search began";
  }
}

TEST(SearchCommands, ABlankIsAKeyword) {
  SearchSiteFixture site;
  prepare(L" ", L"1");
  click(Control::SearchButton);
  ASSERT_TRUE(site.wait_for_workers(1)) << "the search did not finish within 20 s";
  ASSERT_EQ(site.server().request_count(), 1u);
}

TEST(SearchCommands, EnterInTheKeywordBoxSearchesAndAnEmptyBoxIsRefused) {
  SearchSiteFixture site;
  // Right after start-up: the page box shows 1.
  set_text(Control::KeywordBox, L"abc");
  press_enter_in_keyword_box();
  ASSERT_TRUE(site.wait_for_workers(1)) << "the search did not finish within 20 s";
  ASSERT_EQ(site.server().request_count(), 1u);
  EXPECT_EQ(site.server().requests()[0].target, "/search/abc_ctime_1.html");
  EXPECT_EQ(wide_control_text(Control::KeywordBox), L"abc");

  // Alt+Enter searches as well.
  press_enter_in_keyword_box(true);
  ASSERT_TRUE(site.wait_for_workers(1)) << "the search did not finish within 20 s";
  ASSERT_EQ(site.server().request_count(), 2u);
  EXPECT_EQ(site.server().requests()[1].target, "/search/abc_ctime_1.html");

  set_text(Control::KeywordBox, L"");
  {
    MessageBoxAnswerer answerer({IDOK});
    press_enter_in_keyword_box();
    ASSERT_TRUE(pump_until([&] { return answerer.answered() == 1; })) << "no message within 10 s";
    EXPECT_EQ(answerer.seen()[0].text, L"请输入要搜索的内容");
  }
  // The message puts the focus on the keyword box.
  EXPECT_TRUE(pump_until([] { return GetFocus() == control_handle(Control::KeywordBox); }, 2000))
      << "the focus is on " << GetFocus();
  // A search that goes ahead, to the server and back: it is the only one
  // asked for since the refused Enter, and its Chinese keyword goes out as
  // code page 936 bytes.
  set_text(Control::KeywordBox, L"纪录片");
  press_enter_in_keyword_box();
  ASSERT_TRUE(site.wait_for_workers(1)) << "the search did not finish within 20 s";
  ASSERT_EQ(site.server().request_count(), 3u);
  EXPECT_EQ(site.server().requests()[2].target, "/search/\xBC\xCD\xC2\xBC\xC6\xAC_ctime_1.html");
}

TEST(SearchCommands, EditingTheKeywordPutsOneIntoThePageBoxButNotIntoThePageCounter) {
  SearchSiteFixture site;
  prepare(L"abc", L"3");
  click(Control::SearchButton);
  ASSERT_TRUE(site.wait_for_workers(1)) << "the search did not finish within 20 s";
  EXPECT_EQ(wide_control_text(Control::PageBox), L"3");
  // Typing one more character.
  SendMessageW(control_handle(Control::KeywordBox), EM_SETSEL, 3, 3);
  SendMessageW(control_handle(Control::KeywordBox), WM_CHAR, 'd', 1);
  EXPECT_EQ(wide_control_text(Control::KeywordBox), L"abcd");
  EXPECT_EQ(wide_control_text(Control::PageBox), L"1");
  EXPECT_EQ(tested_window().searches.page_counter(), 3);
  click(Control::SearchButton);
  ASSERT_TRUE(site.wait_for_workers(1)) << "the search did not finish within 20 s";
  EXPECT_EQ(site.server().requests().back().target, "/search/abcd_ctime_1.html");
}

// The two records of fixture page `page`, as the collected text has them.
Text records_of_page(int page) {
  Text records;
  for (int n = 1; n <= 2; ++n) {
    char hash[48];
    std::snprintf(hash, sizeof hash, "%08x%08xc0ffee00c0ffee00c0ffee00", static_cast<unsigned>(page),
                  static_cast<unsigned>(n));
    const std::string p = std::to_string(page), i = std::to_string(n);
    records += "片名 abc 纪录片 第" + p + "页 第" + i + "条创建日期:2019-03-1" + i + "  文件大小:1.3" + i + " GB\r\n" +
               "磁力链接 magnet:?xt=urn:btih:" + hash + "&xl\r\n" + "迅雷链接 magnet:?xt=urn:btih:" + hash + "&xl\r\n";
  }
  return records;
}

// Whether `collected` is made of exactly these pages' records, each page's
// two together, in any order of pages.
bool holds_pages_in_any_order(Text collected, std::vector<int> pages) {
  for (;;) {
    const auto page = std::find_if(pages.begin(), pages.end(), [&](int p) {
      return collected.rfind(records_of_page(p), 0) == 0;
    });
    if (page == pages.end()) return pages.empty() && collected.empty();
    collected.erase(0, records_of_page(*page).size());
    pages.erase(page);
  }
}

// A user who clicks 下一页 three times before the site answers collects three
// pages: all are asked at once, the status counts them until the last one
// comes, and the list then shows every page's rows, page by page, and the
// collected text every page's records.
TEST(SearchCommands, QuickNextPageClicksCollectEveryPageAsOneBatch) {
  SearchSiteFixture site;
  site.server().set_answer_delay(800);
  prepare(L"abc", L"1");
  const Text collected_before = collected_text();
  click(Control::NextPage);
  click(Control::NextPage);
  click(Control::NextPage);
  EXPECT_EQ(wide_control_text(Control::PageBox), L"4");
  EXPECT_EQ(tested_window().searches.page_counter(), 4);
  EXPECT_EQ(wide_control_text(Control::StatusLabel), L"正在搜索....（已完成 0/3 页）");
  ASSERT_TRUE(site.wait_for_workers(3)) << "the three pages did not finish within 20 s";

  std::vector<int> pages = pages_asked(site.server());
  std::sort(pages.begin(), pages.end());
  EXPECT_EQ(pages, (std::vector<int>{2, 3, 4}));
  ASSERT_EQ(list_rows(), 6);
  for (int row = 0; row < 6; row += 2) {
    const std::wstring first = wide_list_cell(row, kColTitle);
    EXPECT_EQ(wide_list_cell(row, kColNumber), std::to_wstring(row + 1));
    EXPECT_EQ(first.substr(first.size() - 3), L"第1条") << row;
    EXPECT_EQ(wide_list_cell(row + 1, kColTitle), first.substr(0, first.size() - 3) + L"第2条");
  }
  EXPECT_EQ(wide_control_text(Control::StatusLabel), L"搜索完毕共获取【6】条信息");
  EXPECT_TRUE(holds_pages_in_any_order(collected_text().substr(collected_before.size()), {2, 3, 4}))
      << collected_text().substr(collected_before.size());
}

// A batch overtaken by a new keyword's search: only the new search's rows and
// status show, and every page already asked for still adds its records.
TEST(SearchCommands, ANewKeywordOvertakesABatchWhosePagesStillCollectTheirRecords) {
  SearchSiteFixture site([](const std::string& target) {
    if (target.find("/search/abc_") != std::string::npos) Sleep(1500);
    return serve_fixture_pages(target);
  });
  prepare(L"abc", L"1");
  const Text collected_before = collected_text();
  click(Control::NextPage);
  click(Control::NextPage);
  ASSERT_TRUE(pump_until([&] { return site.server().request_count() == 2; })) << "the batch asked nothing";
  // Typing another keyword puts 1 into the page box; its search asks page 1.
  set_text(Control::KeywordBox, L"xyz");
  click(Control::SearchButton);
  ASSERT_TRUE(site.wait_for_workers(3)) << "the searches did not finish within 20 s";
  ASSERT_EQ(list_rows(), 2);
  EXPECT_EQ(wide_list_cell(0, kColTitle), L"abc 纪录片 第1页 第1条");
  EXPECT_EQ(wide_control_text(Control::StatusLabel), L"搜索完毕共获取【2】条信息");
  const Text collected = collected_text().substr(collected_before.size());
  EXPECT_EQ(collected.substr(0, records_of_page(1).size()), records_of_page(1)) << "the new search's records first";
  EXPECT_TRUE(holds_pages_in_any_order(collected.substr(records_of_page(1).size()), {2, 3})) << collected;
}

int threads_of_this_process() {
  int count = 0;
  UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  if (!snapshot || snapshot.get() == INVALID_HANDLE_VALUE || !Thread32First(snapshot.get(), &entry)) return -1;
  do {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  } while (Thread32Next(snapshot.get(), &entry));
  return count;
}

// A user who keeps clicking 下一页: every page is asked exactly once, never
// more than four at once, the window answers all the while, and every thread
// of the batch ends with it.
TEST(SearchCommands, SixtyQuickNextPageClicksAskEveryPageOnceFourAtATime) {
  std::atomic<int> in_flight{0};
  std::atomic<int> most_in_flight{0};
  SearchSiteFixture site([&](const std::string& target) {
    const int now = ++in_flight;
    for (int most = most_in_flight.load(); now > most && !most_in_flight.compare_exchange_weak(most, now);) {
    }
    Sleep(50);
    --in_flight;
    return serve_fixture_pages(target);
  });
  prepare(L"abc", L"1");
  const Text collected_before = collected_text();
  const int threads_before = threads_of_this_process();
  ASSERT_GT(threads_before, 0);

  std::atomic<bool> done{false};
  std::atomic<bool> prober_ended{false};
  std::atomic<DWORD> longest_answer{0};
  HWND window = main_window();
  std::thread prober([&] {
    while (!done) {
      const DWORD asked = GetTickCount();
      DWORD_PTR ignored = 0;
      SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &ignored);
      longest_answer = std::max<DWORD>(longest_answer, GetTickCount() - asked);
      Sleep(5);
    }
    prober_ended = true;
  });
  for (int i = 0; i < 60; ++i) {
    click(Control::NextPage);
    pump_messages(1);
  }
  const bool finished = site.wait_for_workers(60, 60000);
  done = true;
  // Its last question may still be on its way: this thread answers it before
  // waiting for the prober, or the prober would wait out its 5 s for nothing.
  pump_until([&] { return prober_ended.load(); }, 10000);
  prober.join();
  ASSERT_TRUE(finished) << "the 60 pages did not finish within 60 s";

  std::vector<int> pages = pages_asked(site.server());
  std::sort(pages.begin(), pages.end());
  std::vector<int> expected;
  for (int page = 2; page <= 61; ++page) expected.push_back(page);
  EXPECT_EQ(pages, expected);
  EXPECT_LE(most_in_flight.load(), 4);
  EXPECT_EQ(wide_control_text(Control::PageBox), L"61");
  const std::wstring status = wide_control_text(Control::StatusLabel);
  EXPECT_EQ(status, L"搜索完毕共获取【" + std::to_wstring(list_rows()) + L"】条信息");
  std::vector<int> collected_pages(expected);
  EXPECT_TRUE(holds_pages_in_any_order(collected_text().substr(collected_before.size()), collected_pages));
  EXPECT_LT(longest_answer.load(), 100u) << "the window stopped answering";
  // Threads end a moment after their pages count themselves finished.
  EXPECT_TRUE(pump_until([&] { return threads_of_this_process() <= threads_before; }, 5000))
      << threads_of_this_process() << " threads now, " << threads_before << " before";
}

}  // namespace
