#include "search/fetch_turns.h"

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
  std::vector<FetchJob> ready, overtaken;
  {
    std::lock_guard<std::mutex> hold(lock_);
    waiting_.push_back(std::move(job));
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

namespace {

template <typename Key>
std::size_t count_of(const std::map<Key, std::size_t>& counts, Key key) {
  const auto found = counts.find(key);
  return found == counts.end() ? 0 : found->second;
}

}  // namespace

// In queue order: a job of a site or search that is busy leaves the jobs
// behind it free to start, so one slow site never holds up the others.
void FetchTurns::take_ready(std::vector<FetchJob>& ready, std::vector<FetchJob>& overtaken) {
  for (auto job = waiting_.begin(); job != waiting_.end();) {
    if (job->overtaken && job->overtaken->stopped()) {
      overtaken.push_back(std::move(*job));
      job = waiting_.erase(job);
      continue;
    }
    if (count_of(running_per_site_, job->site) < pages_per_site_ &&
        count_of(running_per_search_, job->search) < sites_per_search_) {
      ++running_per_site_[job->site];
      ++running_per_search_[job->search];
      ++running_;
      ready.push_back(std::move(*job));
      job = waiting_.erase(job);
      continue;
    }
    ++job;
  }
}

// Outside the lock: a dropped job tells its window, and a thread that cannot
// be had ends its job's turn here, which may start the next.
void FetchTurns::start(std::vector<FetchJob> ready, std::vector<FetchJob> overtaken) {
  for (FetchJob& job : overtaken) {
    if (job.dropped) job.dropped(true);
  }
  for (FetchJob& job : ready) {
    const std::size_t site = job.site;
    const std::uint64_t search = job.search;
    auto dropped = job.dropped;
    auto run = std::move(job.run);
    const bool started = start_thread_([this, run = std::move(run), site, search] {
      // Nothing leaves a job's thread: the job tells its own failures.
      try {
        if (run) run();
      } catch (...) {
      }
      ended(site, search);
    });
    if (!started) {
      if (dropped) dropped(false);
      ended(site, search);
    }
  }
}

void FetchTurns::ended(std::size_t site, std::uint64_t search) {
  std::vector<FetchJob> ready, overtaken;
  {
    std::lock_guard<std::mutex> hold(lock_);
    --running_;
    if (--running_per_site_[site] == 0) running_per_site_.erase(site);
    if (--running_per_search_[search] == 0) running_per_search_.erase(search);
    take_ready(ready, overtaken);
  }
  start(std::move(ready), std::move(overtaken));
}
