/*
 * Holds the window's newest search batch and its tickets, and passes the queuing of pages to the
 * state the jobs share. search_for reuses the newest batch for a page command of the same keyword,
 * and otherwise makes a batch with a fresh ticket.
 */
#include "app/search_runner_win32.h"

#include <utility>

SearchRunner::SearchRunner(std::shared_ptr<WindowLink> window)
    : jobs_(std::make_shared<SearchJobsShared>(std::move(window))) {}

SearchBatch& SearchRunner::search_for(SearchCommand command, const Text& keyword,
                                      std::shared_ptr<const SearchSettings> settings) {
  if (command == SearchCommand::kPage && newest_ && newest_->joined_by(keyword)) return *newest_;
  // Made whole before it takes the newest's place: memory that runs out
  // meanwhile leaves the batch before as it was.
  SearchBatch search(tickets_.take(), keyword, std::move(settings));
  return newest_.emplace(std::move(search));
}

void SearchRunner::queue_site_pages(SearchBatch& search, std::size_t place, std::int32_t page, const Text& keyword,
                                    const std::shared_ptr<const SearchSettings>& settings) {
  ::queue_site_pages(jobs_, search, place, page, keyword, settings);
}

SearchBatch* SearchRunner::newest_of(std::uint64_t ticket) {
  // Null unless a batch exists, the ticket still owns the window, and the batch carries that very
  // number.
  return newest_ && owns_window(ticket) && newest_->ticket()->number == ticket ? &*newest_ : nullptr;
}
