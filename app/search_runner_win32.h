#pragma once
// The main window's searches, on the window's thread: which is the newest
// (its ticket: the window shows only that search's rows and status), the
// newest search's batch, the page asked for by the last command, and what
// the searches' jobs share with the window (search_jobs_win32.h).
// 搜索 (or Enter) begins a search; a page command joins the running search
// of the same keyword as one more page of its batch, and begins a search of
// its own otherwise.
#include <cstdint>
#include <memory>
#include <optional>

#include "app/search_jobs_win32.h"
#include "app/window_link_win32.h"
#include "search/fetch/address_memory.h"
#include "search/results/search_batch.h"
#include "search/run/search_ticket.h"
#include "search/settings/site.h"
#include "text/text.h"

enum class SearchCommand {
  kSearch,  // 搜索 or Enter: always a search of its own, which overtakes the one before
  kPage,    // 下一页 or 上一页: one more page of the running search of the same keyword
};

class SearchRunner {
public:
  // The searches' jobs report to the window through `window`.
  explicit SearchRunner(std::shared_ptr<WindowLink> window);

  // The page asked for by the last search command; the window's created
  // event sets it to 1.
  std::int32_t page_counter() const { return page_counter_; }
  void set_page_counter(std::int32_t page) { page_counter_ = page; }

  // The search that `command` for `keyword` runs in: the running one that it
  // joins, or a new one of `settings`, which takes a ticket: from this moment
  // the searches before it show nothing more.
  SearchBatch& search_for(SearchCommand command, const Text& keyword, std::shared_ptr<const SearchSettings> settings);
  // Queues each site's page in place `place` of `search` (search_jobs_win32.h).
  void queue_site_pages(SearchBatch& search, std::size_t place, std::int32_t page, const Text& keyword,
                        const std::shared_ptr<const SearchSettings>& settings);

  // The newest search, or null before the first.
  SearchBatch* newest() { return newest_ ? &*newest_ : nullptr; }
  // Whether the search with `ticket` owns the window: it is the newest
  // (ticket 0, before the first search, owns it too).
  bool owns_window(std::uint64_t ticket) const { return tickets_.is_newest(ticket); }
  // The newest search, when `ticket` is its; null for any other.
  SearchBatch* newest_of(std::uint64_t ticket);
  const SearchTickets& tickets() const { return tickets_; }

  // What the jobs share with the window, held by each job while it runs.
  const std::shared_ptr<SearchJobsShared>& jobs() const { return jobs_; }
  AddressMemory& addresses() { return jobs_->addresses; }
  unsigned pages_ended() const { return jobs_->pages_ended.load(); }
  unsigned hits_dropped() const { return jobs_->hits_dropped.load(); }

private:
  std::int32_t page_counter_ = 0;
  SearchTickets tickets_;
  std::optional<SearchBatch> newest_;
  const std::shared_ptr<SearchJobsShared> jobs_;
};
