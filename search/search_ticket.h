#pragma once
// The newest search command owns the window. Each command takes a ticket;
// taking one makes the ticket before it stale at once, and a stale search
// hands nothing more to the window (the window checks the ticket on its own
// thread, where the commands run, so nothing slips in after the newer
// command) and lets go of its connection.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "search/stop_signal.h"

struct SearchTicket {
  explicit SearchTicket(std::uint64_t n) : number(n) {}
  const std::uint64_t number;  // 1 for the first search, counting up
  StopSignal stale;            // stops when a newer ticket is taken
};

class SearchTickets {
public:
  // The newest ticket; the one before it goes stale, its wakers run here.
  std::shared_ptr<SearchTicket> take();
  // Whether `number` is the newest ticket's (any thread).
  bool is_newest(std::uint64_t number) const { return newest_.load() == number; }
  std::uint64_t newest() const { return newest_.load(); }

private:
  std::mutex lock_;
  std::atomic<std::uint64_t> newest_{0};
  std::shared_ptr<SearchTicket> current_;
};
