/*
 * Runs each site's page of a search as a job on the process's fetch turns, and carries that job's
 * reports to the window's thread. queue_site_pages makes one job per site, and all of a page's
 * jobs share one PageJobs counter. A job that runs builds a MainResultWindow and SearchServices
 * and calls run_site_page. A dropped job reports a failed end instead, unless it was overtaken.
 * Each job counts itself once either way, and the last one of a page adds to pages_ended.
 * MainResultWindow tags every report with its ticket so that the window can tell the newest search
 * apart.
 */
#include "app/search_jobs_win32.h"

#include <windows.h>

#include <new>
#include <utility>

#include "app/app_messages_win32.h"
#include "app/program_state.h"
#include "search/run/fetch_turns.h"
#include "search/run/search_ticket.h"
#include "search/run/search_worker.h"
#include "win32/http_fetch_win32.h"

void MainResultWindow::add_hits(std::vector<ResultHit> hits) {
  const std::size_t count = hits.size();
  // The hits go by address, so the window takes them from this frame; any answer but 1 or
  // kWindowOutOfMemory counts them as dropped, so 3 hits refused add 3 to hits_dropped.
  const LRESULT taken = shared_->window->send(WM_APP_ADD_HITS, static_cast<WPARAM>(ticket_), reinterpret_cast<LPARAM>(&hits));
  // The worker's page ends as one that ran out of memory would.
  if (taken == kWindowOutOfMemory) throw std::bad_alloc();
  if (taken != 1) shared_->hits_dropped += static_cast<unsigned>(count);
}

void MainResultWindow::page_arriving(std::size_t bytes) {
  shared_->window->send(WM_APP_PAGE_ARRIVING, static_cast<WPARAM>(ticket_), static_cast<LPARAM>(bytes));
}

void MainResultWindow::page_ended(const SiteEnd& end) {
  // page_ is the page's place in its batch, not the page number asked for.
  const PageEnd ended{page_, site_, end};
  shared_->window->send(WM_APP_PAGE_ENDED, static_cast<WPARAM>(ticket_), reinterpret_cast<LPARAM>(&ended));
}

namespace {

// Lets the worker's own thread process what is waiting for it.
void pump_thread_messages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

FetchResult fetch_page(const HttpTarget& target, const FetchRoute& route, const FetchWatch& watch) {
  return http_get(target, route, watch);
}

// One page of one search: how many of its sites' jobs have yet to end.
struct PageJobs {
  PageJobs(std::shared_ptr<SearchJobsShared> shared, std::size_t sites)
      : shared(std::move(shared)), remaining(sites) {}
  const std::shared_ptr<SearchJobsShared> shared;
  std::atomic<std::size_t> remaining;
  void one_ended() {
    // fetch_sub returns the value before the call, so only the end that takes remaining from 1 to
    // 0 counts the page: with 3 sites, the third end, in whatever order, adds one.
    if (remaining.fetch_sub(1) == 1) shared->pages_ended.fetch_add(1);
  }
};

void run_job(const std::shared_ptr<SearchJobsShared>& shared, const std::shared_ptr<SearchTicket>& ticket,
             std::size_t place, std::size_t site, std::int32_t page, const Text& keyword,
             const std::shared_ptr<const SearchSettings>& settings) {
  // The job reports under place, the slot that add_page gave this page in its batch.
  MainResultWindow window(shared, ticket->number, place, site);
  const SearchServices services{settings, fetch_page,         pump_thread_messages, window,
                                page_text, &shared->addresses, &ticket->stale,       &ticket->hand_over};
  run_site_page(page, keyword, site, services);
}

}  // namespace

void queue_site_pages(const std::shared_ptr<SearchJobsShared>& shared, SearchBatch& search, std::size_t place,
                      std::int32_t page, const Text& keyword, const std::shared_ptr<const SearchSettings>& settings) {
  const std::shared_ptr<SearchTicket> ticket = search.ticket();
  const std::size_t sites = settings->sites.size();
  const auto jobs = std::make_shared<PageJobs>(shared, sites);
  const std::uint64_t run = next_fetch_run();
  for (std::size_t site = 0; site < sites; ++site) {
    FetchJob job;
    job.site = site;
    job.search = run;
    job.overtaken = &ticket->stale;
    // Captures are copies, including the keyword and the shared pointers, so ticket, settings and
    // counter live until the job has run or been dropped.
    job.run = [ticket, place, site, page, keyword, settings, jobs] {
      run_job(jobs->shared, ticket, place, site, page, keyword, settings);
      jobs->one_ended();
    };
    job.dropped = [ticket, place, site, jobs](JobDropped why) {
      // No thread to be had: the page ends as one that failed; memory that
      // ran out ends the whole search.
      if (why != JobDropped::kOvertaken) {
        SiteEnd end;
        end.failure = why == JobDropped::kOutOfMemory ? ReadingFailure::kOutOfMemory : ReadingFailure::kInternal;
        MainResultWindow(jobs->shared, ticket->number, place, site).page_ended(end);
      }
      // An overtaken job still counts as ended, so its page can finish without showing anything.
      jobs->one_ended();
    };
    fetch_turns().queue(std::move(job));
  }
}
