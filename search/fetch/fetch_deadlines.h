#pragma once
// How long a fetch may take. A site may stall, trickle or redirect without
// end; these rules bound every fetch, whatever the site does:
// - connecting, every redirect and the answer's head share one time limit;
// - after the head the body must keep coming: less than 1 KB within any span
//   of the time limit ends it as a page that stopped short. A large page that
//   keeps arriving is never cut by this.
#include <chrono>
#include <cstddef>

constexpr std::size_t kLeastBodyPace = 1024;  // bytes per span of the time limit

class FetchDeadlines {
public:
  using Clock = std::chrono::steady_clock;

  FetchDeadlines(Clock::duration limit, Clock::time_point start)
      : limit_(limit), head_deadline_(start + limit), pace_mark_(start) {}

  // By when the answer's head must have come, redirects included.
  Clock::time_point head_deadline() const { return head_deadline_; }

  // The head came at `now`: the body's pace is measured from there.
  void head_came(Clock::time_point now) {
    pace_mark_ = now;
    pace_bytes_ = 0;
  }
  // The body holds `bytes` now; each whole 1 KB that came moves the mark.
  void body_grew(std::size_t bytes, Clock::time_point now) {
    if (bytes >= pace_bytes_ + kLeastBodyPace) {
      pace_mark_ = now;
      pace_bytes_ = bytes;
    }
  }
  // By when the next 1 KB of the body must have come.
  Clock::time_point body_deadline() const { return pace_mark_ + limit_; }

private:
  Clock::duration limit_;
  Clock::time_point head_deadline_;
  Clock::time_point pace_mark_;
  std::size_t pace_bytes_ = 0;
};
