#pragma once
// The newest search owns the window. Each search takes a ticket (a page
// command that joins the running search's batch keeps that search's);
// taking one makes the ticket before it stale at once: from then on the
// window shows nothing more of the older search (it checks the ticket on its
// own thread, where the commands run, so nothing slips in after the newer
// command), and its pages that have not started never start.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "search/run/stop_signal.h"

struct SearchTicket {
  explicit SearchTicket(std::uint64_t n) : number(n) {}
  const std::uint64_t number;  // 1 for the first search, counting up
  StopSignal stale;            // stops when a newer ticket is taken
  std::mutex hand_over;        // held by one page of the search while it hands its hits over
};

class SearchTickets {
public:
  // The newest ticket; the one before it goes stale.
  std::shared_ptr<SearchTicket> take();
  // Whether `number` is the newest ticket's (any thread).
  bool is_newest(std::uint64_t number) const { return newest_.load() == number; }
  std::uint64_t newest() const { return newest_.load(); }

private:
  std::mutex lock_;
  std::atomic<std::uint64_t> newest_{0};
  std::shared_ptr<SearchTicket> current_;
};
