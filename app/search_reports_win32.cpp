#include "app/search_reports_win32.h"

#include <new>

#include "search/results/search_status.h"

namespace {

// The row count is settled only for a final status: what it names is what
// the list shows.
void show_search_status(MainWindow& window, const SearchBatch& search) {
  window.status.show(search.status(search.running() ? 0 : window.results.settle_row_count()));
}

// Memory ran out while the window took over a change of the search with
// `ticket`: when it is the newest, it ends there (what it has not started
// never starts) and the status says why. Nothing may leave a window
// procedure.
void search_ran_out_of_memory(MainWindow& window, std::uint64_t ticket) {
  if (!window.searches.owns_window(ticket)) return;
  SearchBatch* search = window.searches.newest_of(ticket);
  if (!search) {
    window.status.show_out_of_memory();
    return;
  }
  try {
    search->ran_out_of_memory();
    show_search_status(window, *search);
  } catch (const std::bad_alloc&) {
    window.status.show_out_of_memory();
  }
}

}  // namespace

// The newest search's hits become rows and records; an overtaken search's
// add their records alone. Memory that runs out while the hits are taken
// ends the change there: the hits taken before are whole, the collected text
// stays, and the status says why the rest did not come.
LRESULT on_add_hits(MainWindow& window, std::uint64_t ticket, std::vector<ResultHit>& hits) {
  try {
    if (window.searches.owns_window(ticket)) {
      window.results.add_hits(hits);
    } else {
      window.results.add_records(hits);
    }
  } catch (const std::bad_alloc&) {
    search_ran_out_of_memory(window, ticket);
    return kWindowOutOfMemory;
  }
  return 1;  // taken over
}

// How much of a slow page has come. Memory that runs out for the text
// leaves the status as it was: the page still comes.
LRESULT on_page_arriving(MainWindow& window, std::uint64_t ticket, std::size_t bytes) {
  if (SearchBatch* search = window.searches.newest_of(ticket)) {
    search->arriving(bytes);
    try {
      show_search_status(window, *search);
    } catch (const std::bad_alloc&) {
    }
  }
  return 0;
}

// A page that ran out of memory ends the whole search: its pages and sites
// that have not started never start. So does memory that runs out for the
// status it makes.
LRESULT on_page_ended(MainWindow& window, std::uint64_t ticket, const PageEnd& ended) {
  SearchBatch* search = window.searches.newest_of(ticket);
  if (!search) return 0;
  search->ended(ended.page, ended.site, ended.end);
  if (ended.end.failure == ReadingFailure::kOutOfMemory) {
    search_ran_out_of_memory(window, ticket);
    return 0;
  }
  try {
    show_search_status(window, *search);
  } catch (const std::bad_alloc&) {
    search_ran_out_of_memory(window, ticket);
  }
  return 0;
}
