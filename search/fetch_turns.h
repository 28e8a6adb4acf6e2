#pragma once
// Whose turn it is to fetch. A site is asked for at most kPagesPerSite pages
// at once, across every search and batch of the run, and one search (one
// page command's run) asks at most kSitesPerSearch sites at once; the other
// jobs wait, in the order they were queued, and start as running ones end.
// A waiting job holds no thread: each job gets a thread of its own when its
// turn comes. A job whose search has been overtaken before its turn never
// starts. Queuing never waits, so the window's thread may queue. A job once
// queued is run or dropped, even when memory runs out: a page never waits
// for good.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>

#include "search/stop_signal.h"

constexpr std::size_t kPagesPerSite = 4;
constexpr std::size_t kSitesPerSearch = 8;

// Why a job never ran.
enum class JobDropped {
  kOvertaken,    // its search was overtaken while it waited
  kNoThread,     // no thread could be had for it
  kOutOfMemory,  // memory ran out while its thread was started
};

struct FetchJob {
  std::size_t site = 0;        // its index in the settings
  std::uint64_t search = 0;    // the page command's run it belongs to
  const StopSignal* overtaken = nullptr;  // once stopped, a waiting job is dropped (null: never)
  // Runs on a thread of its own when the job's turn comes.
  std::function<void()> run;
  // Runs instead, on the thread that found it so, when the job is dropped.
  // Must not throw (what it throws is lost).
  std::function<void(JobDropped why)> dropped;
};

class FetchTurns {
public:
  // Starts `body` on a new thread that nobody waits for; false when no
  // thread can be had.
  using StartThread = std::function<bool(std::function<void()> body)>;
  explicit FetchTurns(StartThread start_thread = start_detached_thread, std::size_t pages_per_site = kPagesPerSite,
                      std::size_t sites_per_search = kSitesPerSearch);
  FetchTurns(const FetchTurns&) = delete;
  FetchTurns& operator=(const FetchTurns&) = delete;

  // Any thread. Starts the job at once when its turn has come, or queues it.
  // Throws std::bad_alloc, with nothing queued, when memory runs out.
  void queue(FetchJob job);

  // How many jobs run and wait now (any thread).
  std::size_t running() const;
  std::size_t waiting() const;

  static bool start_detached_thread(std::function<void()> body);

private:
  // The jobs of one site or of one search: queued (waiting or running), and
  // running. Kept while any is queued, so that nothing allocates once a job
  // is in the queue.
  struct Jobs {
    std::size_t queued = 0;
    std::size_t running = 0;
  };
  using Queue = std::list<FetchJob>;  // moved between lists without allocating

  // The jobs whose turn has come (and the overtaken ones, dropped), taken off
  // the queue and counted as running; started by the caller after the lock.
  void take_ready(Queue& ready, Queue& overtaken) noexcept;
  void start(Queue ready, Queue overtaken) noexcept;
  void ended(std::size_t site, std::uint64_t search) noexcept;
  // One job of the site and of the search is no longer queued.
  void forget(std::size_t site, std::uint64_t search) noexcept;

  const StartThread start_thread_;
  const std::size_t pages_per_site_;
  const std::size_t sites_per_search_;
  mutable std::mutex lock_;
  Queue waiting_;
  std::map<std::size_t, Jobs> per_site_;
  std::map<std::uint64_t, Jobs> per_search_;
  std::size_t running_ = 0;
};
