#pragma once
// Tells a running search that it has been overtaken: a newer search command
// owns the window now, so this one hands nothing more to it and lets go of
// its connection at once. Whatever waits on the network registers how to
// wake itself; the stopping thread runs that at once, so a fetch that waits
// for a silent site ends within moments rather than at its time limit.
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>

class StopSignal {
public:
  StopSignal() = default;
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  // Any thread.
  bool stopped() const;
  // Stops once: runs every waker registered now, on this thread; later calls do nothing.
  void stop();

  // Runs `wake` when the signal stops (at once, here, when it already has),
  // until the registration goes; its destructor waits for a waker that is
  // running, so what the waker touches may go right after it.
  class Registration {
  public:
    Registration() = default;
    Registration(Registration&& other) noexcept;
    Registration& operator=(Registration&& other) noexcept;
    ~Registration();

  private:
    friend class StopSignal;
    Registration(const StopSignal* signal, std::size_t id) : signal_(signal), id_(id) {}
    const StopSignal* signal_ = nullptr;
    std::size_t id_ = 0;
  };
  Registration when_stopped(std::function<void()> wake) const;

private:
  mutable std::mutex lock_;
  std::atomic<bool> stopped_{false};
  mutable std::size_t next_id_ = 1;
  mutable std::map<std::size_t, std::function<void()>> wakers_;
};
