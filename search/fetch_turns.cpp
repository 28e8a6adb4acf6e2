#include "search/fetch_turns.h"

#include <iterator>
#include <system_error>
#include <thread>
#include <utility>

FetchTurns::FetchTurns(StartThread start_thread, std::size_t pages_per_site, std::size_t sites_per_search)
    : start_thread_(std::move(start_thread)), pages_per_site_(pages_per_site), sites_per_search_(sites_per_search) {}

bool FetchTurns::start_detached_thread(std::function<void()> body) {
  try {
    std::thread(std::move(body)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void FetchTurns::queue(FetchJob job) {
  Queue ready, overtaken;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // What may allocate comes first: memory that runs out here leaves
    // nothing queued.
    Queue one;
    one.push_back(std::move(job));
    const FetchJob& queued = one.front();
    const auto site = per_site_.try_emplace(queued.site).first;
    try {
      ++per_search_[queued.search].queued;
    } catch (...) {
      if (site->second.queued == 0) per_site_.erase(site);
      throw;
    }
    ++site->second.queued;
    waiting_.splice(waiting_.end(), one);
    take_ready(ready, overtaken);
  }
  start(std::move(ready), std::move(overtaken));
}

std::size_t FetchTurns::running() const {
  std::lock_guard<std::mutex> hold(lock_);
  return running_;
}

std::size_t FetchTurns::waiting() const {
  std::lock_guard<std::mutex> hold(lock_);
  return waiting_.size();
}

void FetchTurns::forget(std::size_t site, std::uint64_t search) noexcept {
  const auto of_site = per_site_.find(site);
  if (of_site != per_site_.end() && --of_site->second.queued == 0) per_site_.erase(of_site);
  const auto of_search = per_search_.find(search);
  if (of_search != per_search_.end() && --of_search->second.queued == 0) per_search_.erase(of_search);
}

// In queue order: a job of a site or search that is busy leaves the jobs
// behind it free to start, so one slow site never holds up the others.
void FetchTurns::take_ready(Queue& ready, Queue& overtaken) noexcept {
  for (auto job = waiting_.begin(); job != waiting_.end();) {
    const auto next = std::next(job);
    if (job->overtaken && job->overtaken->stopped()) {
      forget(job->site, job->search);
      overtaken.splice(overtaken.end(), waiting_, job);
    } else {
      Jobs& site = per_site_.find(job->site)->second;
      Jobs& search = per_search_.find(job->search)->second;
      if (site.running < pages_per_site_ && search.running < sites_per_search_) {
        ++site.running;
        ++search.running;
        ++running_;
        ready.splice(ready.end(), waiting_, job);
      }
    }
    job = next;
  }
}

// Outside the lock: a dropped job tells its window, and a thread that cannot
// be had ends its job's turn here, which may start the next.
void FetchTurns::start(Queue ready, Queue overtaken) noexcept {
  const auto tell = [](FetchJob& job, JobDropped why) {
    try {
      if (job.dropped) job.dropped(why);
    } catch (...) {
    }
  };
  for (FetchJob& job : overtaken) tell(job, JobDropped::kOvertaken);
  for (FetchJob& job : ready) {
    const std::size_t site = job.site;
    const std::uint64_t search = job.search;
    JobDropped why = JobDropped::kNoThread;
    bool started = false;
    try {
      started = start_thread_([this, run = std::move(job.run), site, search] {
        // Nothing leaves a job's thread: the job tells its own failures.
        try {
          if (run) run();
        } catch (...) {
        }
        ended(site, search);
      });
    } catch (...) {
      why = JobDropped::kOutOfMemory;
    }
    if (!started) {
      tell(job, why);
      ended(site, search);
    }
  }
}

void FetchTurns::ended(std::size_t site, std::uint64_t search) noexcept {
  Queue ready, overtaken;
  {
    std::lock_guard<std::mutex> hold(lock_);
    --running_;
    --per_site_.find(site)->second.running;
    --per_search_.find(search)->second.running;
    forget(site, search);
    take_ready(ready, overtaken);
  }
  start(std::move(ready), std::move(overtaken));
}
