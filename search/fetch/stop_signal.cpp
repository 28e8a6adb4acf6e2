#include "search/fetch/stop_signal.h"

#include <utility>

bool StopSignal::stopped() const { return stopped_.load(); }

void StopSignal::stop() {
  std::lock_guard<std::mutex> hold(lock_);
  if (stopped_.load()) return;
  stopped_.store(true);
  // Under the lock, so that a registration that is going waits for its waker.
  for (auto& [id, wake] : wakers_) wake();
  wakers_.clear();
}

StopSignal::Registration StopSignal::when_stopped(std::function<void()> wake) const {
  std::lock_guard<std::mutex> hold(lock_);
  if (stopped_.load()) {
    wake();
    return Registration();
  }
  const std::size_t id = next_id_++;
  wakers_.emplace(id, std::move(wake));
  return Registration(this, id);
}

StopSignal::Registration::Registration(Registration&& other) noexcept
    : signal_(std::exchange(other.signal_, nullptr)), id_(other.id_) {}

StopSignal::Registration& StopSignal::Registration::operator=(Registration&& other) noexcept {
  if (this != &other) {
    Registration gone(std::move(*this));
    signal_ = std::exchange(other.signal_, nullptr);
    id_ = other.id_;
  }
  return *this;
}

StopSignal::Registration::~Registration() {
  if (!signal_) return;
  std::lock_guard<std::mutex> hold(signal_->lock_);
  signal_->wakers_.erase(id_);
}
