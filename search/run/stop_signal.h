#pragma once
// Tells a search that it has been overtaken: a newer search owns the window
// now, so this one's pages that have not started never start, and its pages
// under way try no further address. Set once, read from any thread.
#include <atomic>

class StopSignal {
public:
  StopSignal() = default;
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  bool stopped() const { return stopped_.load(); }
  void stop() { stopped_.store(true); }

private:
  std::atomic<bool> stopped_{false};
};
