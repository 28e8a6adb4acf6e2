#include "search/run/fetch_turns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

// Threads the test runs by hand: a started thread's body waits in a queue
// until the test runs it, so the order of starts is the order of the queue.
class ManualThreads {
public:
  FetchTurns::StartThread starter() {
    return [this](std::function<void()> body) {
      if (out_of_memory) throw std::bad_alloc();
      if (refuse) return false;
      bodies_.push_back(std::move(body));
      return true;
    };
  }
  // A job named `name` that notes when it runs.
  FetchJob job(std::size_t site, std::uint64_t search, std::string name, const StopSignal* overtaken = nullptr) {
    FetchJob job;
    job.site = site;
    job.search = search;
    job.overtaken = overtaken;
    job.run = [this, name] { ran.push_back(name); };
    job.dropped = [this, name](JobDropped why) {
      dropped.push_back(name + (why == JobDropped::kOvertaken  ? " overtaken"
                                : why == JobDropped::kNoThread ? " no thread"
                                                               : " out of memory"));
    };
    return job;
  }
  std::size_t started_and_running() const { return bodies_.size(); }
  // Runs the thread started first to its end (its job and the end of its turn).
  void finish_oldest() {
    std::function<void()> body = std::move(bodies_.front());
    bodies_.pop_front();
    body();
  }
  // Finishes every thread, oldest first, as long as any is started; the
  // most that were running at once.
  std::size_t finish_all() {
    std::size_t most = bodies_.size();
    while (!bodies_.empty()) {
      most = std::max(most, bodies_.size());
      finish_oldest();
    }
    return most;
  }

  bool refuse = false;
  bool out_of_memory = false;
  std::vector<std::string> ran;
  std::vector<std::string> dropped;

private:
  std::deque<std::function<void()>> bodies_;
};

// Sixty pages of one site: four at once, the rest in click order as the
// ones before them end.
TEST(FetchTurns, ASiteIsAskedForFourPagesAtOnceTheRestInTurn) {
  ManualThreads threads;
  FetchTurns turns(threads.starter());
  for (int page = 2; page <= 61; ++page) turns.queue(threads.job(0, static_cast<std::uint64_t>(page), std::to_string(page)));
  EXPECT_EQ(threads.started_and_running(), 4u);
  EXPECT_EQ(turns.running(), 4u);
  EXPECT_EQ(turns.waiting(), 56u);
  EXPECT_EQ(threads.finish_all(), 4u);
  std::vector<std::string> expected;
  for (int page = 2; page <= 61; ++page) expected.push_back(std::to_string(page));
  EXPECT_EQ(threads.ran, expected);
  EXPECT_EQ(turns.running(), 0u);
  EXPECT_EQ(turns.waiting(), 0u);
}

// One search of forty sites: eight sites at once, in settings order; a site
// busy with other searches holds up none of the sites behind it.
TEST(FetchTurns, ASearchAsksEightSitesAtOnceAndABusySiteHoldsUpNoOther) {
  ManualThreads threads;
  FetchTurns turns(threads.starter());
  for (int page = 1; page <= 4; ++page) turns.queue(threads.job(0, 100 + page, "earlier"));
  for (std::size_t site = 0; site < 40; ++site) turns.queue(threads.job(site, 1, "site " + std::to_string(site)));
  EXPECT_EQ(threads.started_and_running(), 12u);
  for (int i = 0; i < 12; ++i) threads.finish_oldest();
  // Site 0 had four pages running already: sites 1 to 8 went first, and
  // site 0 took the first turn that came free.
  EXPECT_EQ(threads.ran, (std::vector<std::string>{"earlier", "earlier", "earlier", "earlier", "site 1", "site 2",
                                                   "site 3", "site 4", "site 5", "site 6", "site 7", "site 8"}));
  EXPECT_EQ(threads.started_and_running(), 8u);
  threads.finish_oldest();
  EXPECT_EQ(threads.ran.back(), "site 0");
  EXPECT_LE(threads.finish_all(), 8u);
  EXPECT_EQ(threads.ran.size(), 44u);
}

// A search overtaken while its jobs wait: they never start, and each is told
// once; one that runs already runs on. A thread that cannot be had drops its
// job and frees its turn.
TEST(FetchTurns, WaitingJobsOfAnOvertakenSearchNeverStart) {
  ManualThreads threads;
  FetchTurns turns(threads.starter(), 1);
  StopSignal overtaken;
  turns.queue(threads.job(0, 1, "page 2", &overtaken));
  turns.queue(threads.job(0, 2, "page 3", &overtaken));
  turns.queue(threads.job(0, 3, "page 4", &overtaken));
  overtaken.stop();
  turns.queue(threads.job(0, 4, "new search"));
  EXPECT_EQ(threads.dropped, (std::vector<std::string>{"page 3 overtaken", "page 4 overtaken"}));
  threads.finish_all();
  EXPECT_EQ(threads.ran, (std::vector<std::string>{"page 2", "new search"}));

  threads.refuse = true;
  turns.queue(threads.job(0, 5, "no thread"));
  EXPECT_EQ(threads.dropped.back(), "no thread no thread");
  EXPECT_EQ(turns.running(), 0u);
  threads.refuse = false;
  turns.queue(threads.job(0, 6, "next"));
  threads.finish_all();
  EXPECT_EQ(threads.ran.back(), "next");
}

// Memory that runs out while a job's thread is started drops that job as
// such, and its turn is free again: the queue goes on, nothing waits for
// good, and the jobs behind it start as ever.
TEST(FetchTurns, AThreadThatRunsOutOfMemoryDropsItsJobAndFreesItsTurn) {
  ManualThreads threads;
  FetchTurns turns(threads.starter(), 1);
  turns.queue(threads.job(0, 1, "running"));
  turns.queue(threads.job(0, 2, "waiting"));
  turns.queue(threads.job(0, 3, "behind"));
  threads.out_of_memory = true;
  // "waiting" gets the turn and its thread fails; the turn goes on to
  // "behind", whose thread fails too.
  threads.finish_oldest();
  EXPECT_EQ(threads.dropped, (std::vector<std::string>{"waiting out of memory", "behind out of memory"}));
  EXPECT_EQ(turns.running(), 0u);
  threads.out_of_memory = false;
  turns.queue(threads.job(0, 4, "last"));
  threads.finish_all();
  EXPECT_EQ(threads.ran, (std::vector<std::string>{"running", "last"}));
  EXPECT_EQ(turns.running(), 0u);
  EXPECT_EQ(turns.waiting(), 0u);
}

// Waits until the turns count `running` running jobs (a job's turn ends a
// moment after its body returns).
bool wait_running(const FetchTurns& turns, std::size_t running) {
  for (int i = 0; i < 2000; ++i) {
    if (turns.running() == running) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// The program's own threads: a job runs on one, and its turn ends with it.
TEST(FetchTurns, AJobRunsOnAThreadOfItsOwn) {
  FetchTurns turns;
  std::mutex lock;
  std::condition_variable done;
  std::thread::id ran_on;
  FetchJob job;
  job.run = [&] {
    std::lock_guard<std::mutex> hold(lock);
    ran_on = std::this_thread::get_id();
    done.notify_all();
  };
  turns.queue(std::move(job));
  {
    std::unique_lock<std::mutex> hold(lock);
    ASSERT_TRUE(done.wait_for(hold, std::chrono::seconds(10), [&] { return ran_on != std::thread::id(); }));
  }
  EXPECT_NE(ran_on, std::this_thread::get_id());
  EXPECT_TRUE(wait_running(turns, 0));
}


// How many jobs of each site and of each search run at once, and the most
// there ever were; safe from any thread.
template <std::size_t kSites, std::size_t kSearches>
class Overlap {
public:
  void begin(std::size_t site, std::size_t search) {
    raise(most_per_site_, ++per_site_[site]);
    raise(most_per_search_, ++per_search_[search]);
  }
  void end(std::size_t site, std::size_t search) {
    --per_site_[site];
    --per_search_[search];
  }
  int most_per_site() const { return most_per_site_; }
  int most_per_search() const { return most_per_search_; }

private:
  static void raise(std::atomic<int>& most, int now) {
    for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
    }
  }
  std::array<std::atomic<int>, kSites> per_site_{};
  std::array<std::atomic<int>, kSearches> per_search_{};
  std::atomic<int> most_per_site_{0}, most_per_search_{0};
};

// The program's own threads, many jobs at once: jobs end on their own threads
// and start the next while the window's thread goes on queuing, and one
// search is overtaken meanwhile. The limits hold throughout, every job of
// the other searches runs once, and each job of the overtaken one either ran
// or was dropped as overtaken, once.
TEST(FetchTurns, TheLimitsHoldWhileJobsEndOnTheirThreadsAndMoreAreQueued) {
  constexpr std::size_t kSites = 10, kSearches = 8, kOvertaken = 4;
  FetchTurns turns;
  Overlap<kSites, kSearches> overlap;
  std::array<std::array<std::atomic<int>, kSites>, kSearches> ran{}, dropped{}, lost{};
  std::atomic<std::size_t> ended{0};
  StopSignal overtaken;
  for (std::size_t search = 0; search < kSearches; ++search) {
    for (std::size_t site = 0; site < kSites; ++site) {
      FetchJob job;
      job.site = site;
      job.search = search;
      if (search == kOvertaken) job.overtaken = &overtaken;
      job.run = [&, site, search] {
        overlap.begin(site, search);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        overlap.end(site, search);
        ++ran[search][site];
        ++ended;
      };
      job.dropped = [&, site, search](JobDropped why) {
        ++(why == JobDropped::kOvertaken ? dropped : lost)[search][site];
        ++ended;
      };
      turns.queue(std::move(job));
    }
    if (search == kOvertaken) overtaken.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (int i = 0; i < 2000 && ended < kSites * kSearches; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(ended, kSites * kSearches);
  // Every job has told its end; the turns are given back a moment later.
  ASSERT_TRUE(wait_running(turns, 0));
  EXPECT_EQ(turns.waiting(), 0u);
  EXPECT_LE(overlap.most_per_site(), static_cast<int>(kPagesPerSite));
  EXPECT_LE(overlap.most_per_search(), static_cast<int>(kSitesPerSearch));
  for (std::size_t search = 0; search < kSearches; ++search) {
    for (std::size_t site = 0; site < kSites; ++site) {
      SCOPED_TRACE("search " + std::to_string(search) + ", site " + std::to_string(site));
      EXPECT_EQ(lost[search][site], 0);
      if (search == kOvertaken) {
        EXPECT_EQ(ran[search][site] + dropped[search][site], 1);
      } else {
        EXPECT_EQ(ran[search][site], 1);
        EXPECT_EQ(dropped[search][site], 0);
      }
    }
  }
}

}  // namespace
