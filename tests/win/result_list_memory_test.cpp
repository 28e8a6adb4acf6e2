// What the result list costs and how it takes running out of memory: a cell
// of megabytes, an allocation that fails while a worker's hits are taken.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/main_window_win32.h"
#include "app/window_controls_win32.h"
#include "search/page/result_rows.h"
#include "search/results/search_batch.h"
#include "tests/win/actions_test_support.h"
#include "tests/win/search_test_support.h"
#include "tests/win/window_test_support.h"
#include "win32/list_cells_win32.h"

// ---- One allocation made to fail ----
// While armed, the chosen allocation (counting from 0) on the thread that
// armed it throws std::bad_alloc, as a full address space would; every other
// allocation goes to malloc as usual (and back to free through the standard
// operator delete). Replaces operator new for the whole of win_tests.exe,
// where it costs one comparison while nothing is armed.
namespace {
std::atomic<DWORD> g_failing_thread{0};
long g_allocations_before_failure = -1;  // read and written on the armed thread only
bool g_failed = false;
}  // namespace

void* operator new(std::size_t size) {
  if (g_failing_thread.load(std::memory_order_relaxed) == GetCurrentThreadId() && g_allocations_before_failure >= 0 &&
      g_allocations_before_failure-- == 0) {
    g_failed = true;
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  throw std::bad_alloc();
}

namespace {

class FailOneAllocation {
public:
  explicit FailOneAllocation(long allocations_before) {
    g_allocations_before_failure = allocations_before;
    g_failed = false;
    g_failing_thread = GetCurrentThreadId();
  }
  ~FailOneAllocation() { disarm(); }
  // Disarms; gives whether the chosen allocation came (and failed).
  bool disarm() {
    g_failing_thread = 0;
    g_allocations_before_failure = -1;
    return g_failed;
  }
};

std::vector<ResultHit> three_hits(int round) {
  std::vector<ResultHit> hits;
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(round) + "-" + std::to_string(i);
    hits.push_back(make_test_hit("纪录片 " + n, std::string(40 - n.size(), '0') + n));
  }
  return hits;
}

// Memory that runs out at any allocation while the window takes a batch of
// hits: the hits taken before it are whole (row and record both), none is
// taken in part, the collected text stays, the status says so, and the
// worker hears of it as running out of memory. Every allocation of the batch
// is made to fail in turn, until one batch goes through untouched.
TEST(ResultListMemory, RunningOutWhileTakingHitsKeepsEveryHitWholeAndSaysSo) {
  MainWindowFixture fixture;
  MainResultWindow window = newest_search_window();
  window.add_hits({make_test_hit("前一页", std::string(40, 'f'))});
  Text collected = collected_text();
  int rows = 1;
  bool went_through = false;
  for (long failing = 0; failing < 200 && !went_through; ++failing) {
    SCOPED_TRACE(failing);
    const std::vector<ResultHit> hits = three_hits(static_cast<int>(failing));
    tested_window().status.show_text("正在搜索....");
    std::vector<ResultHit> handed = hits;
    bool told = false;
    bool failed = false;
    {
      FailOneAllocation fail(failing);
      try {
        window.add_hits(std::move(handed));
      } catch (const std::bad_alloc&) {
        told = true;
      }
      failed = fail.disarm();
    }
    went_through = !failed;
    EXPECT_EQ(told, failed);
    EXPECT_EQ(wide_control_text(Control::StatusLabel), failed ? L"搜索失败：内存不足" : L"正在搜索....");
    // The hits taken, each whole, in order after the rows before.
    const int taken = tested_window().results.row_count() - rows;
    ASSERT_GE(taken, 0);
    ASSERT_LE(taken, 3);
    if (!failed) {
      EXPECT_EQ(taken, 3);
    }
    for (int i = 0; i < taken; ++i) {
      collected += hits[static_cast<size_t>(i)].record;
      EXPECT_EQ(tested_window().results.cell(rows + i, kColTitle), hits[static_cast<size_t>(i)].cells[kColTitle]);
      EXPECT_EQ(tested_window().results.cell(rows + i, kColNumber), std::to_string(rows + i + 1));
    }
    rows += taken;
    ASSERT_EQ(collected_text(), collected);
  }
  EXPECT_TRUE(went_through) << "every allocation of a batch of three failed in turn, and still more came";
  // The list learns its length as ever.
  HWND list = control_handle(Control::ResultList);
  EXPECT_TRUE(pump_until([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == rows; }, 2000));
}

void click_next_page() { SendMessageW(control_handle(Control::NextPage), BM_CLICK, 0, 0); }

// Memory that runs out at any allocation of a 下一页 that joins a running
// batch: nothing leaves the window procedure, and a page that was taken into
// the batch either comes or ends the batch, with "搜索失败：内存不足". No
// page command joins a batch that has ended, and the next one's search ends
// as ever. Every allocation of the command is made to fail in turn, until one
// command goes through untouched.
TEST(ResultListMemory, RunningOutWhileAPageIsAskedForNeverLeavesItsBatchWaiting) {
  SearchSiteFixture site;
  SetWindowTextW(control_handle(Control::KeywordBox), L"abc");
  bool went_through = false;
  for (long failing = 0; failing < 400 && !went_through; ++failing) {
    SCOPED_TRACE(failing);
    click_next_page();  // a batch of its own, whose page waits for the window
    const SearchBatch* batch = tested_window().searches.newest();
    ASSERT_TRUE(batch && batch->running());
    const std::uint64_t ticket = batch->ticket()->number;
    const std::size_t pages = batch->page_count();
    bool failed = false;
    {
      FailOneAllocation fail(failing);
      click_next_page();
      failed = fail.disarm();
    }
    went_through = !failed;
    batch = tested_window().searches.newest();
    ASSERT_EQ(batch->ticket()->number, ticket) << "the page command began a search of its own";
    if (failed) {
      EXPECT_EQ(wide_control_text(Control::StatusLabel), L"搜索失败：内存不足");
      // A page taken into the batch whose jobs could not all be queued.
      if (batch->page_count() > pages) {
        EXPECT_FALSE(batch->running());
      }
    }
    // Either way the batch ends, and the next command is a search of its own.
    ASSERT_TRUE(pump_until([&] { return !tested_window().searches.newest()->running(); }, 20000)) << "the batch never ended";
    click_next_page();
    EXPECT_NE(tested_window().searches.newest()->ticket()->number, ticket);
    EXPECT_TRUE(pump_until([] { return wide_control_text(Control::StatusLabel) == L"搜索完毕共获取【2】条信息"; }, 20000))
        << testing::PrintToString(wide_control_text(Control::StatusLabel));
  }
  EXPECT_TRUE(went_through) << "every allocation of a page command failed in turn, and still more came";
}

// Memory that runs out at any allocation while the window takes a page's
// rows and its end: the search ends with a status that says what happened,
// "搜索失败：内存不足" or its final one, and nothing leaves the window
// procedure. Every allocation on the window's thread is made to fail in
// turn, until one search comes whole untouched.
TEST(ResultListMemory, RunningOutWhileAPageEndsEndsItsSearchAndSaysSo) {
  SearchSiteFixture site;
  SetWindowTextW(control_handle(Control::KeywordBox), L"abc");
  bool went_through = false;
  for (long failing = 0; failing < 400 && !went_through; ++failing) {
    SCOPED_TRACE(failing);
    click_next_page();
    bool failed = false;
    {
      FailOneAllocation fail(failing);
      EXPECT_TRUE(pump_until([] { return !tested_window().searches.newest()->running(); }, 20000)) << "the search never ended";
      failed = fail.disarm();
    }
    went_through = !failed;
    const std::wstring status = wide_control_text(Control::StatusLabel);
    if (failed) {
      EXPECT_TRUE(status == L"搜索失败：内存不足" || status == L"搜索完毕共获取【2】条信息") << testing::PrintToString(status);
    } else {
      EXPECT_EQ(status, L"搜索完毕共获取【2】条信息");
    }
  }
  EXPECT_TRUE(went_through) << "every allocation of a page's end failed in turn, and still more came";
}

// A title of megabytes: a paint asks for what a column can show (a buffer of
// a few hundred characters), and only that much of the cell is converted, so
// a paint costs what a short cell costs. Read with a buffer large enough,
// the list gives the cell whole, and the collected text holds it whole.
TEST(ResultListMemory, ACellOfMegabytesIsDrawnFromThePartTheColumnShows) {
  MainWindowFixture fixture;
  Text title = "a";
  for (int i = 0; i < 1000000; ++i) title += "纪录片";  // 6 MB
  newest_search_window().add_hits({make_test_hit(title, std::string(40, 'b'))});
  HWND list = control_handle(Control::ResultList);
  ASSERT_TRUE(pump_until([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 1; }, 2000));

  std::wstring shown = L"a";
  while (shown.size() < 259) shown += L"纪录片";
  shown.resize(259);
  wchar_t buffer[260];
  const auto started = std::chrono::steady_clock::now();
  for (int paint = 0; paint < 100; ++paint) {
    LVITEMW item{};
    item.iSubItem = kColTitle;
    item.pszText = buffer;
    item.cchTextMax = 260;
    ASSERT_EQ(SendMessageW(list, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item)), 259);
  }
  const auto spent = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(std::wstring(buffer), shown);
  // Converting the whole cell takes some 10 ms a time; its shown part, microseconds.
  EXPECT_LT(spent, std::chrono::milliseconds(300));

  EXPECT_EQ(list_cell_text(list, 0, kColTitle), title);
  EXPECT_NE(collected_text().find(title), Text::npos);
}

}  // namespace
