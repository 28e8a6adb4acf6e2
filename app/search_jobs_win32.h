#pragma once
// The jobs of the window's searches: each site's page of each page command,
// run on a thread of its own when its turn comes (search/run/fetch_turns.h,
// the process's), and what such a job may reach of the window. A job holds
// nothing of the MainWindow object itself: what it touches after the window
// has gone (the link to send to, the address memory, its counts, its
// search's ticket and settings) it holds by shared ownership, and the page
// text and fetch turns are the process's (program_state.h).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/window_link_win32.h"
#include "search/fetch/address_memory.h"
#include "search/results/search_batch.h"
#include "search/run/result_window.h"
#include "search/settings/site.h"
#include "text/text.h"

// What the jobs of one window's searches share with the window and with each
// other, for the rest of the run.
struct SearchJobsShared {
  explicit SearchJobsShared(std::shared_ptr<WindowLink> link) : window(std::move(link)) {}
  // Where the pages report: the window while it is open.
  const std::shared_ptr<WindowLink> window;
  // Which address of each site answered last: the searches start with it,
  // and a hit's own page is opened there.
  AddressMemory addresses;
  // How many pages have ended (every site's job of them ended, or was
  // dropped because a newer search overtook it before its turn), so that a
  // caller can tell when the pages it asked for are all done.
  std::atomic<unsigned> pages_ended{0};
  // How many hits were handed over after the window had begun closing, and so dropped.
  std::atomic<unsigned> hits_dropped{0};
};

// The window as site `site`'s page in place `page` of the search with ticket
// `ticket` sees it, from the job's own thread. Each call is sent to the
// window's thread with the ticket and carried out whole there: hits become
// rows, and the page's end shows in the status line, only while that search
// is the newest; every search's records are collected. Nothing is sent once
// the window has closed.
class MainResultWindow : public ResultWindow {
public:
  MainResultWindow(std::shared_ptr<SearchJobsShared> shared, std::uint64_t ticket, std::size_t page,
                   std::size_t site)
      : shared_(std::move(shared)), ticket_(ticket), page_(page), site_(site) {}
  void add_hits(std::vector<ResultHit> hits) override;
  void page_arriving(std::size_t bytes) override;
  void page_ended(const SiteEnd& end) override;

private:
  const std::shared_ptr<SearchJobsShared> shared_;
  const std::uint64_t ticket_;
  const std::size_t page_;
  const std::size_t site_;
};

// Queues each site's page in place `place` of `search`: `page` of `keyword`
// at every site of `settings`, each a job of the process's fetch turns that
// reports to the window through `shared`. Throws std::bad_alloc when memory
// runs out (the jobs queued before run or are dropped as ever).
void queue_site_pages(const std::shared_ptr<SearchJobsShared>& shared, SearchBatch& search, std::size_t place,
                      std::int32_t page, const Text& keyword, const std::shared_ptr<const SearchSettings>& settings);
