#pragma once
// The main window as the rest of the program sees it: its handle, the result
// list it holds, and the two seams it implements by handing on to that list
// (ResultWindow for workers, ResultView for the result actions). Its class,
// creation and window procedure: window_procedure_win32.h; its controls:
// window_controls_win32.h.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "actions/result_view.h"
#include "app/result_list_win32.h"
#include "search/run/result_window.h"
#include "search/fetch/address_memory.h"
#include "search/results/search_batch.h"
#include "search/run/search_ticket.h"
#include "search/settings/site.h"
#include "text/text.h"

extern const char kWindowCaption[];
constexpr int kWindowWidth = 629;
constexpr int kWindowHeight = 356;

// The main window, or null before it exists and once it is destroyed.
HWND main_window();

// --- on the window's thread ------------------------------------------------
// The window procedure tells when the window has been created and when it is gone.
void main_window_created(HWND window);
void main_window_gone();
// The result list the window holds; its rows and collected text outlive the window.
ResultList& main_result_list();
// Every record collected since start-up, in order.
Text collected_text();
// The result list and the collected text, as the result actions read them.
ResultView& result_view();

// The settings the window's searches carry: given when the window is
// created, and the same for the rest of the run.
void main_window_settings_given(std::shared_ptr<const SearchSettings> settings);
std::shared_ptr<const SearchSettings> main_window_settings();

// Which address of each site answered last, for the rest of the run: the
// searches start with it, and a hit's own page is opened there. Safe from
// any thread.
AddressMemory& site_address_memory();

// Which search is the newest: the commands take a ticket on the window's
// thread, and the window shows only that search's rows and status.
SearchTickets& search_tickets();
// The newest search, or null before the first; it becomes `search`.
SearchBatch* newest_search();
SearchBatch& begin_search(SearchBatch search);

// --- for workers, from their own threads -----------------------------------
// The window as site `site`'s page in place `page` of the search with
// ticket `ticket` sees it (ticket 0: whichever search is the newest at the
// moment of each call). Each call is sent to the window's thread with the
// ticket and carried out whole there: hits become rows, and the page's end
// shows in the status line, only while that search is the newest; every
// search's records are collected. Nothing is sent once the window has gone.
class MainResultWindow : public ResultWindow {
public:
  MainResultWindow(std::uint64_t ticket, std::size_t page, std::size_t site)
      : ticket_(ticket), page_(page), site_(site) {}
  void add_hits(std::vector<ResultHit> hits) override;
  void page_arriving(std::size_t bytes) override;
  void page_ended(const SiteEnd& end) override;

private:
  LRESULT send(UINT message, LPARAM argument) const;
  const std::uint64_t ticket_;
  const std::size_t page_;
  const std::size_t site_;
};
// The window as the newest search's first page of its first site sees it.
ResultWindow& result_window();
// How many hits were handed to the window after it had begun closing, and so
// dropped.
unsigned dropped_hit_count();
