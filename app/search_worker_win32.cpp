#include "app/search_worker_win32.h"

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>

#include "app/main_window_win32.h"
#include "app/status_line_win32.h"
#include "app/window_controls_win32.h"
#include "search/fetch_turns.h"
#include "search/page/page_text.h"
#include "search/search_batch.h"
#include "search/search_ticket.h"
#include "search/search_worker.h"
#include "win32/http_fetch_win32.h"

namespace {

std::atomic<unsigned> finished_pages{0};

// Lets the worker's own thread process what is waiting for it.
void pump_thread_messages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Whose turn it is to fetch, for the rest of the run. Never destroyed: jobs
// may still run when the program ends, and end with it.
FetchTurns& fetch_turns() {
  static FetchTurns* turns = new FetchTurns();
  return *turns;
}

// One page of one search: how many of its sites' jobs have yet to end.
struct PageJobs {
  explicit PageJobs(std::size_t sites) : remaining(sites) {}
  std::atomic<std::size_t> remaining;
  void one_ended() {
    if (remaining.fetch_sub(1) == 1) finished_pages.fetch_add(1);
  }
};

FetchResult fetch_page(const HttpTarget& target, const FetchRoute& route, const FetchWatch& watch) {
  return http_get(target, route, watch);
}

void run_job(const std::shared_ptr<SearchTicket>& ticket, std::size_t place, std::size_t site, std::int32_t page,
             const Text& keyword, const std::shared_ptr<const SearchSettings>& settings) {
  MainResultWindow window(ticket->number, place, site);
  const SearchServices services{settings,   fetch_page, pump_thread_messages, window,
                                page_text, &site_address_memory(), &ticket->stale, &ticket->hand_over};
  run_site_page(page, keyword, site, services);
}

std::uint64_t next_page_run() {
  static std::uint64_t runs = 0;  // the window's thread alone
  return ++runs;
}

// Each site's page in place `place` of the search, a job of fetch_turns.
void queue_site_pages(SearchBatch& search, std::size_t place, std::int32_t page, const Text& keyword,
                      const std::shared_ptr<const SearchSettings>& settings) {
  const std::shared_ptr<SearchTicket> ticket = search.ticket();
  const std::size_t sites = settings->sites.size();
  const auto jobs = std::make_shared<PageJobs>(sites);
  const std::uint64_t run = next_page_run();
  for (std::size_t site = 0; site < sites; ++site) {
    FetchJob job;
    job.site = site;
    job.search = run;
    job.overtaken = &ticket->stale;
    job.run = [ticket, place, site, page, keyword, settings, jobs] {
      run_job(ticket, place, site, page, keyword, settings);
      jobs->one_ended();
    };
    job.dropped = [ticket, place, site, jobs](JobDropped why) {
      // No thread to be had: the page ends as one that failed; memory that
      // ran out ends the whole search.
      if (why != JobDropped::kOvertaken) {
        SiteEnd end;
        end.failure = why == JobDropped::kOutOfMemory ? ReadingFailure::kOutOfMemory : ReadingFailure::kInternal;
        MainResultWindow(ticket->number, place, site).page_ended(end);
      }
      jobs->one_ended();
    };
    fetch_turns().queue(std::move(job));
  }
}

}  // namespace

void start_search(SearchCommand command, std::int32_t page, const Text& keyword,
                  std::shared_ptr<const SearchSettings> settings) {
  SearchBatch* search = newest_search();
  if (command != SearchCommand::kPage || !search || !search->joined_by(keyword)) {
    // From this moment the searches before this one show nothing more.
    search = &begin_search(SearchBatch(search_tickets().take(), keyword, settings));
  }
  const std::size_t place = search->add_page(page);
  try {
    main_result_list().clear_rows();
    show_status_line(control_handle(Control::StatusLabel), search->status(0));
    queue_site_pages(*search, place, page, keyword, settings);
  } catch (const std::bad_alloc&) {
    // A page that cannot be asked for whole ends the batch, as one that ran
    // out of memory would: nothing waits for it, and no page command joins
    // a batch that has ended. Its queued jobs never start.
    search->ran_out_of_memory();
    search->ticket()->stale.stop();
    throw;
  }
}

unsigned finished_search_worker_count() { return finished_pages.load(); }
