#pragma once
// Which of a name's addresses to try when, as browsers do (RFC 8305): in the
// order the lookup gave them, the first at once, each further one 250 ms
// after the last was started while none has connected, or at once when
// every attempt under way has failed. The first connection wins; a first
// address that silently drops the connection costs 250 ms, not the whole
// time limit.
#include <chrono>
#include <cstddef>
#include <optional>

constexpr std::chrono::milliseconds kNextAttemptDelay{250};

class ConnectAttempts {
public:
  using Clock = std::chrono::steady_clock;

  // `addresses`: how many the lookup gave; `most_at_once`: how many
  // attempts may be under way together.
  ConnectAttempts(std::size_t addresses, std::size_t most_at_once)
      : addresses_(addresses), most_at_once_(most_at_once) {}

  // The address to start connecting to at `now`, when one is due; it
  // counts as under way from then.
  std::optional<std::size_t> due(Clock::time_point now) {
    if (next_ >= addresses_ || under_way_ >= most_at_once_) return std::nullopt;
    if (under_way_ > 0 && now < last_start_ + kNextAttemptDelay) return std::nullopt;
    last_start_ = now;
    ++under_way_;
    return next_++;
  }
  // An attempt under way failed (refused, or could not be started).
  void failed() {
    if (under_way_ > 0) --under_way_;
  }
  // Every address was tried and every attempt failed.
  bool exhausted() const { return under_way_ == 0 && next_ >= addresses_; }
  // When the next attempt is due (already, when none is under way); never
  // when no address is left to try.
  Clock::time_point next_due() const {
    if (next_ >= addresses_ || under_way_ >= most_at_once_) return Clock::time_point::max();
    return under_way_ == 0 ? last_start_ : last_start_ + kNextAttemptDelay;
  }

private:
  const std::size_t addresses_;
  const std::size_t most_at_once_;
  std::size_t next_ = 0;
  std::size_t under_way_ = 0;
  Clock::time_point last_start_{};
};
