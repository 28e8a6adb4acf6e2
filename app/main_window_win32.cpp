#include "app/main_window_win32.h"

#include <atomic>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "actions/result_menu_win32.h"
#include "app/app_messages_win32.h"

const char kWindowCaption[] = "Quenlit BY：Dolventh";

namespace {

// Read by workers (to send to it), written on the window's thread.
std::atomic<HWND> g_window{nullptr};
std::atomic<unsigned> g_dropped_hits{0};
ResultList g_results;

// The result list and the collected text as the actions read them.
class MainResultView : public ResultView {
public:
  int row_count() override { return g_results.row_count(); }
  std::optional<Text> selected_hash() override { return g_results.selected_hash(); }
  std::optional<SelectedRow> selected_row() override { return g_results.selected_row(); }
  const SearchSettings& settings() override {
    settings_ = main_window_settings();
    return *settings_;
  }
  SiteAddress answering_address(std::size_t site) override {
    const std::vector<Site>& sites = main_window_settings()->sites;
    if (site >= sites.size() || sites[site].addresses.empty()) return SiteAddress{};
    const std::size_t answered = site_address_memory().answered_last(site).value_or(0);
    return sites[site].addresses[answered < sites[site].addresses.size() ? answered : 0];
  }
  Text collected_text() override { return g_results.collected_text(); }
  // A chosen item comes back as WM_COMMAND once this has returned.
  void show_menu(int x, int y) override { show_result_menu_at(g_window.load(), *this, x, y); }
  ScreenPoint keyboard_menu_point() override { return g_results.keyboard_menu_point(); }

private:
  // Kept while the actions read them.
  std::shared_ptr<const SearchSettings> settings_;
};

}  // namespace

void main_window_created(HWND window) { g_window = window; }

void main_window_gone() {
  g_window = nullptr;
  g_results.detach();
}

ResultList& main_result_list() { return g_results; }

HWND main_window() { return g_window.load(); }

Text collected_text() { return g_results.collected_text(); }

ResultView& result_view() {
  static MainResultView view;
  return view;
}

namespace {

// Written on the window's thread before the window exists; read there by
// the commands.
std::shared_ptr<const SearchSettings> g_settings;

}  // namespace

void main_window_settings_given(std::shared_ptr<const SearchSettings> settings) { g_settings = std::move(settings); }

std::shared_ptr<const SearchSettings> main_window_settings() {
  if (!g_settings) g_settings = std::make_shared<const SearchSettings>(SearchSettings{{built_in_site()}});
  return g_settings;
}

AddressMemory& site_address_memory() {
  static AddressMemory memory;
  return memory;
}

SearchTickets& search_tickets() {
  static SearchTickets tickets;
  return tickets;
}

namespace {

// On the window's thread alone.
std::optional<SearchBatch> g_newest_search;

}  // namespace

SearchBatch* newest_search() { return g_newest_search ? &*g_newest_search : nullptr; }

SearchBatch& begin_search(SearchBatch search) {
  return g_newest_search.emplace(std::move(search));
}

void MainResultWindow::add_hits(std::vector<ResultHit> hits) {
  const size_t count = hits.size();
  const LRESULT taken = send(WM_APP_ADD_HITS, reinterpret_cast<LPARAM>(&hits));
  // The worker's page ends as one that ran out of memory would.
  if (taken == kWindowOutOfMemory) throw std::bad_alloc();
  if (taken != 1) g_dropped_hits += static_cast<unsigned>(count);
}

void MainResultWindow::page_arriving(std::size_t bytes) { send(WM_APP_PAGE_ARRIVING, static_cast<LPARAM>(bytes)); }

void MainResultWindow::page_ended(const SiteEnd& end) {
  const PageEnd ended{page_, site_, end};
  send(WM_APP_PAGE_ENDED, reinterpret_cast<LPARAM>(&ended));
}

// Returns the answer, or 0 (with nothing done) when there is no window.
LRESULT MainResultWindow::send(UINT message, LPARAM argument) const {
  HWND window = g_window.load();
  if (!window) return 0;
  const std::uint64_t ticket = ticket_ ? ticket_ : search_tickets().newest();
  return SendMessageW(window, message, static_cast<WPARAM>(ticket), argument);
}

ResultWindow& result_window() {
  static MainResultWindow window(0, 0, 0);
  return window;
}

unsigned dropped_hit_count() { return g_dropped_hits.load(); }
