// Prints what a user feels of a search of several sites, in the real main
// window: three sites whose pages take 1, 1.5 and 2 s each (100 hits apiece,
// sent at once after the wait), and one site alone taking 2 s for
// comparison. For each: the time from the click on 搜索 to the first rows in
// the list and to the final status. The sites are asked at once, so the
// search should take about as long as its slowest site, and the first
// site's rows show before the slowest answers.
// Run under Wine like the tests:
//   xvfb-run -a -s "-screen 0 1024x768x24" scripts/wine-run.sh build-win/bench/sites_bench_win32.exe
#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window_win32.h"
#include "app/window_procedure_win32.h"
#include "bench/sample_result_page.h"
#include "search/settings/site.h"
#include "search/fetch/site_address.h"
#include "tests/win/fixture_http_server.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The window under measure, and its controls, counts and collected text.
MainWindow* bench_window = nullptr;
HWND control_handle(Control control) { return bench_window->controls.handle(control); }
unsigned finished_search_worker_count() { return bench_window->searches.pages_ended(); }

void pump_once() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

std::wstring status_text() {
  wchar_t buffer[256] = {};
  GetWindowTextW(control_handle(Control::StatusLabel), buffer, 256);
  return buffer;
}

int list_rows() { return static_cast<int>(SendMessageW(control_handle(Control::ResultList), LVM_GETITEMCOUNT, 0, 0)); }

// A site that answers after `delay_ms` with a page of 100 hits.
std::unique_ptr<FixtureHttpServer> slow_site(int delay_ms, const std::string& page) {
  auto server = std::make_unique<FixtureHttpServer>([page](const std::string&) {
    return FixtureHttpServer::response(200, "OK", page);
  });
  server->set_answer_delay(delay_ms);
  return server;
}

Site site_at(const std::string& name, const FixtureHttpServer& server) {
  Site site = built_in_site();
  site.name = name;
  site.addresses = {*read_site_address(server.host(), [](const Text& value) { return value; }).address};
  return site;
}

// Clicks 搜索 and pumps until the status starts with 搜索完毕.
void search_and_time(const char* what, int expected_rows) {
  SetWindowTextW(control_handle(Control::KeywordBox), L"bench");
  pump_once();
  const auto start = Clock::now();
  double first_rows_ms = -1;
  bool seen_empty = false;
  const unsigned finished = finished_search_worker_count();
  SendMessageW(control_handle(Control::SearchButton), BM_CLICK, 0, 0);
  pump_once();  // the click's search clears the list
  while (ms_since(start) < 30000) {
    pump_once();
    // The list is emptied by the search before its rows come.
    const int rows = list_rows();
    seen_empty = seen_empty || rows == 0;
    if (first_rows_ms < 0 && seen_empty && rows > 0) first_rows_ms = ms_since(start);
    if (finished_search_worker_count() > finished && status_text().rfind(L"搜索完毕", 0) == 0 &&
        list_rows() == expected_rows) {
      break;
    }
    Sleep(1);
  }
  std::printf("%s: click -> first rows %6.0f ms, click -> final status %6.0f ms (%d rows)\n", what, first_rows_ms,
              ms_since(start), list_rows());
}

}  // namespace

int main() {
  const std::string page = sample_result_page(100);
  std::vector<std::unique_ptr<FixtureHttpServer>> servers;
  servers.push_back(slow_site(1000, page));
  servers.push_back(slow_site(1500, page));
  servers.push_back(slow_site(2000, page));
  for (const auto& server : servers) {
    if (!server->listening()) return 1;
  }
  const bool alone = GetEnvironmentVariableW(L"QUENLIT_BENCH_ONE_SITE", nullptr, 0) != 0;
  SearchSettings settings;
  if (alone) {
    settings.sites = {site_at("丙站", *servers[2])};
  } else {
    settings.sites = {site_at("甲站", *servers[0]), site_at("乙站", *servers[1]), site_at("丙站", *servers[2])};
  }
  MainWindow main_window(std::make_shared<const SearchSettings>(settings));
  bench_window = &main_window;
  HWND window = create_main_window(GetModuleHandleW(nullptr), main_window);
  if (!window) return 1;
  ShowWindow(window, SW_SHOWNORMAL);
  pump_once();
  // The same torrents on every site: one row each, whatever the site count.
  for (int run = 0; run < 3; ++run) search_and_time(alone ? "one 2 s site" : "three sites of 1, 1.5, 2 s", 100);
  DestroyWindow(window);
  pump_once();
  ExitProcess(0);
}
