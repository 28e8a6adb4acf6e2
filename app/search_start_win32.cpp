#include "app/search_start_win32.h"

#include <cstddef>
#include <new>
#include <utility>

void start_search(MainWindow& window, SearchCommand command, std::int32_t page, const Text& keyword,
                  std::shared_ptr<const SearchSettings> settings) {
  SearchBatch& search = window.searches.search_for(command, keyword, settings);
  const std::size_t place = search.add_page(page);
  try {
    window.results.clear_rows();
    window.status.show(search.status(0));
    window.searches.queue_site_pages(search, place, page, keyword, settings);
  } catch (const std::bad_alloc&) {
    // Nothing waits for it, and no page command joins a batch that has
    // ended. Its queued jobs never start.
    search.ran_out_of_memory();
    throw;
  }
}
