#pragma once
// The main window as the rest of the program sees it: its handle, the result
// list it holds, and the two seams it implements by handing on to that list
// (ResultWindow for workers, ResultView for the result actions). Its class,
// creation and window procedure: window_procedure_win32.h; its controls:
// window_controls_win32.h.
#include <windows.h>

#include <cstdint>
#include <memory>

#include "actions/result_view.h"
#include "app/result_list_win32.h"
#include "search/result_window.h"
#include "search/search_ticket.h"
#include "search/site.h"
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

// Which search command is the newest: the commands take a ticket on the
// window's thread, and the window carries out only that search's changes.
SearchTickets& search_tickets();

// --- for workers, from their own threads -----------------------------------
// The window as the search with ticket `ticket` sees it (0: whichever search
// is the newest at the moment of each call). Each call is sent to the
// window's thread with the ticket and carried out whole there, and only while
// that search is the newest; once the window is closing, or the search is
// stale, calls do nothing (a row count then reads 0). Nothing is sent once
// the window has gone.
class MainResultWindow : public ResultWindow {
public:
  explicit MainResultWindow(std::uint64_t ticket) : ticket_(ticket) {}
  void clear_list() override;
  void set_status(const Text& text) override;
  void add_hits(std::vector<ResultHit> hits) override;
  int row_count() override;
  void name_sites(int row, const Text& sites) override;

private:
  LRESULT send(UINT message, const void* argument) const;
  const std::uint64_t ticket_;
};
// The window as the newest search at the moment of each call sees it.
ResultWindow& result_window();
// How many hits were handed to the window after it had begun closing, and so
// dropped.
unsigned dropped_hit_count();
