// Prints what a user feels of a search, in the real main window: the time
// from the click on 搜索 to the final status for the first search of the run
// (cold: the window is up, but no search has fetched, matched or listed
// anything yet), for a 1000-hit page with 0, 1, 5 and 10 MB already
// collected, for a 10 000-hit page (plain and gzip-compressed) and for a
// 40 MB page; the longest answer
// of the window to another thread (SendMessageTimeout WM_NULL) while each
// page arrives and for 150 ms after its final status; the program's private
// bytes after 10 MB, and at most while the 40 MB page is searched; and where
// the time of the two large pages goes, stage by stage.
// Pages come from a fixture server on 127.0.0.1.
// Run under Wine like the tests:
//   xvfb-run -a -s "-screen 0 1024x768x24" scripts/wine-run.sh build-win/bench/window_bench_win32.exe
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/main_window_win32.h"
#include "app/window_procedure_win32.h"
#include "bench/sample_result_page.h"
#include "regex/regex_object.h"
#include "search/page/page_decoding.h"
#include "search/page/result_rows.h"
#include "search/settings/site.h"
#include "search/fetch/site_address.h"
#include "tests/support/compressed.h"
#include "tests/win/fixture_http_server.h"
#include "win32/http_fetch_win32.h"

namespace {

using Clock = std::chrono::steady_clock;

// The window under measure, and its controls, counts and collected text.
MainWindow* bench_window = nullptr;
HWND control_handle(Control control) { return bench_window->controls.handle(control); }
unsigned finished_search_worker_count() { return bench_window->searches.pages_ended(); }

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr int kBigPageHits = 200;
constexpr size_t kBigPageBytes = 40u << 20;
constexpr int kManyHits = 10000;
constexpr double kSettleMs = 150;

struct Pages {
  std::string small;     // 1000 hits
  std::string many;      // 10 000 hits
  std::string many_gzip; // the same, gzip-compressed
  std::string big;       // 200 hits in 40 MB
};

// Sends the page a megabyte at a time from where it is kept: the server adds
// no copy of a page to the memory the program's figures are read from.
void serve(const std::string& target, const Pages& pages, FixtureConnection& connection) {
  const bool gzip = target.find("/search/manygz_") == 0;
  const std::string& page = target.find("/search/big_") == 0    ? pages.big
                            : target.find("/search/many_") == 0 ? pages.many
                            : gzip                              ? pages.many_gzip
                                                                : pages.small;
  if (!connection.send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                       std::to_string(page.size()) + (gzip ? "\r\nContent-Encoding: gzip" : "") +
                       "\r\nConnection: close\r\n\r\n")) {
    return;
  }
  for (size_t at = 0; at < page.size() && !connection.stopping(); at += 1 << 20) {
    if (!connection.send(page.substr(at, 1 << 20))) return;
  }
}

std::wstring status_text() {
  HWND status = control_handle(Control::StatusLabel);
  wchar_t buffer[128] = {};
  GetWindowTextW(status, buffer, 128);
  return buffer;
}

void pump_once() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Asks the window for an answer from another thread again and again while it
// runs, and keeps the longest wait.
class RoundTripProbe {
public:
  explicit RoundTripProbe(HWND window) : thread_([this, window] {
      while (!stop_) {
        const auto start = Clock::now();
        DWORD_PTR result = 0;
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
        const double waited = ms_since(start);
        double seen = longest_.load();
        while (waited > seen && !longest_.compare_exchange_weak(seen, waited)) {
        }
        Sleep(1);
      }
      done_ = true;
    }) {}
  // The window keeps answering until the probe has stopped: a probe waiting
  // for an answer would otherwise wait out its 5 s.
  ~RoundTripProbe() {
    stop_ = true;
    while (!done_) {
      pump_once();
      Sleep(1);
    }
    thread_.join();
  }
  double longest() const { return longest_.load(); }

private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  std::atomic<double> longest_{0};
  std::thread thread_;
};

struct SearchFigures {
  double click_to_done_ms = -1;  // -1: the final status did not come in time
  double longest_round_trip_ms = 0;
};

// Types the keyword, clicks 搜索 and pumps the window's messages until the
// status says the search is done.
SearchFigures search_once(const wchar_t* keyword, int expected_rows) {
  SetWindowTextW(control_handle(Control::KeywordBox), keyword);
  SetWindowTextW(control_handle(Control::PageBox), L"1");
  pump_once();
  const std::wstring done = L"搜索完毕共获取【" + std::to_wstring(expected_rows) + L"】条信息";
  SearchFigures figures;
  const unsigned finished = finished_search_worker_count();
  RoundTripProbe probe(bench_window->handle());
  const auto start = Clock::now();
  SendMessageW(control_handle(Control::SearchButton), BM_CLICK, 0, 0);
  while (ms_since(start) < 120000) {
    pump_once();
    if (finished_search_worker_count() > finished && status_text() == done) {
      figures.click_to_done_ms = ms_since(start);
      break;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
  // The rows are painted, and the list's length and frame settle, after the
  // final status too: the window is watched a while longer.
  const auto settled = Clock::now();
  while (ms_since(settled) < kSettleMs) {
    pump_once();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
  figures.longest_round_trip_ms = probe.longest();
  return figures;
}

// The process's committed private memory, counted region by region (Wine
// leaves GetProcessMemoryInfo's PrivateUsage at 0).
double private_mb() {
  size_t bytes = 0;
  MEMORY_BASIC_INFORMATION region{};
  for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
       at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += region.RegionSize;
    if (region.RegionSize == 0) break;
  }
  return bytes / 1048576.0;
}

// The most private memory the process commits while it lives, sampled every
// few milliseconds from a thread of its own.
class PrivatePeak {
public:
  PrivatePeak() : thread_([this] {
      while (!stop_) {
        const double now = private_mb();
        if (now > peak_) peak_ = now;
        Sleep(5);
      }
    }) {}
  ~PrivatePeak() { stop(); }
  double stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return peak_;
  }

private:
  std::atomic<bool> stop_{false};
  std::atomic<double> peak_{0};
  std::thread thread_;
};

double collected_mb() { return bench_window->results.collected_text().size() / 1048576.0; }

void print_figures(const char* what, const SearchFigures& figures) {
  std::printf("%s: click -> final status %6.1f ms, longest round trip %5.1f ms\n", what, figures.click_to_done_ms,
              figures.longest_round_trip_ms);
}

// Three searches of one page; prints the median and the worst of each figure.
bool search_three_times(const char* what, const wchar_t* keyword, int expected_rows) {
  std::array<double, 3> done{}, round_trip{};
  for (size_t run = 0; run < done.size(); ++run) {
    const SearchFigures figures = search_once(keyword, expected_rows);
    if (figures.click_to_done_ms < 0) return false;
    done[run] = figures.click_to_done_ms;
    round_trip[run] = figures.longest_round_trip_ms;
  }
  std::sort(done.begin(), done.end());
  std::sort(round_trip.begin(), round_trip.end());
  std::printf("%s: click -> final status %6.1f ms (worst %6.1f), longest round trip %5.1f ms (worst %5.1f)\n", what,
              done[1], done[2], round_trip[1], round_trip[2]);
  return true;
}

// Where a page's time goes, stage by stage, on this thread.
void page_stages(const std::string& host, const char* keyword) {
  auto start = Clock::now();
  const std::string body = http_get("http://" + host + "/search/" + keyword + "_ctime_1.html").body;
  const double fetch_ms = ms_since(start);
  start = Clock::now();
  const Text decoded = decode_page_text(body, true);
  const double decode_ms = ms_since(start);
  start = Clock::now();
  FieldObjects objects;
  for (size_t i = 0; i < objects.size(); ++i) objects[i].create(*kFields[i].pattern, decoded);
  const double match_ms = ms_since(start);
  std::printf("  stages: fetch %.0f ms (%.1f MB), decode+convert %.0f ms, six patterns %.0f ms (%d titles)\n",
              fetch_ms, body.size() / 1048576.0, decode_ms, match_ms, objects[0].match_count());
}

}  // namespace

int main() {
  Pages pages;
  pages.small = sample_result_page(1000);
  pages.many = sample_result_page(kManyHits);
  pages.many_gzip = compressed(pages.many);
  pages.big = sample_padded_page(kBigPageHits, kBigPageBytes);
  FixtureHttpServer server(FixtureHttpServer::Handler(
      [&](const std::string& target, FixtureConnection& connection) { serve(target, pages, connection); }));
  if (!server.listening()) {
    std::printf("no fixture server\n");
    return 1;
  }
  const SiteAddressRead address = read_site_address(server.host(), [](const Text& value) { return value; });
  if (!address.address) return 1;
  MainWindow main_window(std::make_shared<const SearchSettings>(single_site_settings(*address.address)));
  bench_window = &main_window;
  HWND window = create_main_window(GetModuleHandleW(nullptr), main_window);
  if (!window) return 1;
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  pump_once();

  std::printf("1000-hit page: %.0f KB\n", pages.small.size() / 1024.0);
  const double private_at_start = private_mb();
  const double collected_at_start = collected_mb();
  // The first search of the run pays for whatever starts on first use.
  const SearchFigures cold = search_once(L"cold", 1000);
  if (cold.click_to_done_ms < 0) return 1;
  print_figures("first search of the run", cold);
  for (const double wanted_mb : {0.0, 1.0, 5.0, 10.0}) {
    while (collected_mb() < wanted_mb) {
      if (search_once(L"fill", 1000).click_to_done_ms < 0) return 1;
    }
    // The collected text grows by a fifth of a megabyte a run.
    char what[64];
    std::snprintf(what, sizeof what, "collected %5.1f MB", collected_mb());
    if (!search_three_times(what, L"bench", 1000)) return 1;
  }
  const double gained_mb = collected_mb() - collected_at_start;
  std::printf("private bytes: %.1f MB at start, %.1f MB with %.1f MB collected (%.2f x what was collected)\n",
              private_at_start, private_mb(), collected_mb(), (private_mb() - private_at_start) / gained_mb);

  std::printf("10 000-hit page (%.1f MB):\n", pages.many.size() / 1048576.0);
  if (!search_three_times("  10 000 hits", L"many", kManyHits)) return 1;
  page_stages(server.host(), "many");
  std::printf("the same page gzip-compressed (%.1f MB):\n", pages.many_gzip.size() / 1048576.0);
  if (!search_three_times("  10 000 hits, gzip", L"manygz", kManyHits)) return 1;

  std::printf("40 MB page (%d hits, %.1f MB):\n", kBigPageHits, pages.big.size() / 1048576.0);
  const double private_before = private_mb();
  PrivatePeak peak;
  print_figures("  40 MB", search_once(L"big", kBigPageHits));
  const double page_mb = pages.big.size() / 1048576.0;
  const double gained = peak.stop() - private_before;
  std::printf("  private bytes at most %.0f MB above what they were before the search (%.2f x the page)\n", gained,
              gained / page_mb);
  page_stages(server.host(), "big");

  DestroyWindow(window);
  pump_once();
  ExitProcess(0);
}
