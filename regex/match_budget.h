#pragma once
// The bounds of one execute, as regex_engine.h tells them: the step budget,
// the share of it the attempts on one line may spend, and the memory the
// backtrack frames and the matches share. The matcher charges every step
// here and stops once stopped() says so; why it stopped tells whether only
// the current line is given up or the whole execute ends.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "regex/regex_engine.h"

// Why the matcher stopped before trying every way.
enum class MatchStop { None, Line, Budget };

// The first line feed at or after `pos` in `text`, or the text's end.
template <typename Subject>
std::int32_t line_end_of(const Subject& text, std::int32_t pos) {
  const std::int32_t feed = text.find_line_feed(pos);
  return feed < 0 ? text.size() : feed;
}

// Over a Subject (Utf16Subject, GbkSubject), whose lines the shares follow.
template <typename Subject>
class MatchBudget {
public:
  MatchBudget(const Subject& text, std::int64_t steps, size_t memory)
      : text_(text), steps_left_(steps), memory_(memory) {}

  // Charges `steps`; false once the budget (or the line's share) is spent.
  bool charge(std::int64_t steps) {
    steps_left_ -= steps;
    if (steps_left_ < line_floor_ && stop_ == MatchStop::None) share_spent();
    return stop_ == MatchStop::None;
  }

  // An attempt has read the text up to `at`.
  void reach(std::int32_t at) { furthest_ = std::max(furthest_, at); }

  // Before the attempt at `pos`: each line gets its share when the attempts
  // first get there, and what is left of one gets it afresh with the first
  // attempt of a search (after a match).
  void start_attempt(std::int32_t pos, bool first_of_search) {
    if (pos > line_end_) {
      line_end_ = line_end_of(text_, pos);
      set_line_share(pos);
    } else if (first_of_search) {
      set_line_share(pos);
    }
  }

  // The steps left, for a search that counts off them itself (LiteralSearch).
  std::int64_t& steps_left() { return steps_left_; }

  bool stopped() const { return stop_ != MatchStop::None; }
  // The whole budget is spent: the execute collects no further match.
  bool spent() const { return stop_ == MatchStop::Budget; }
  void spend() { stop_ = MatchStop::Budget; }
  // The current line has had its share.
  bool line_spent() const { return stop_ == MatchStop::Line; }
  // Gives up the current line: no match starts on it, and the search goes
  // on at the line's end, which this returns.
  std::int32_t skip_line() {
    stop_ = MatchStop::None;
    skipped_line_ = true;
    return line_end_;
  }
  // A match found starts the line's share afresh, even if copying it spent
  // the last of it.
  void clear_line_stop() {
    if (stop_ == MatchStop::Line) stop_ = MatchStop::None;
  }
  // Whether every way was tried: no budget ran out and no line was skipped.
  bool complete() const { return stop_ == MatchStop::None && !skipped_line_; }

  // Memory: the frames and the matches share it. One of them, while the
  // other holds `other_bytes`, grows by `grow(limit)`, which must keep what
  // it holds within `limit` bytes; false (and the budget spent) when the
  // other holds it all or the growth does not fit.
  template <typename Grow>
  bool grow_beside(size_t other_bytes, Grow&& grow) {
    if (other_bytes >= memory_ || !grow(memory_ - other_bytes)) {
      stop_ = MatchStop::Budget;
      return false;
    }
    return true;
  }

private:
  // The attempts from `pos` to the line's end may spend this much, and more
  // for every further line they reach (see grant_reached_lines).
  void set_line_share(std::int32_t pos) {
    const std::int64_t allowance =
        CompiledRegex::kLineSteps + CompiledRegex::kLineStepsPerUnit * (std::int64_t{line_end_} - pos + 1);
    line_floor_ = std::max<std::int64_t>(0, steps_left_ - allowance);
    granted_end_ = line_end_;
    furthest_ = pos;
  }

  // A field that starts with a line feed begins its attempt on the line
  // before the one it reads, and that line may be far longer: the attempts
  // get a share for every line they have read up to the furthest place they
  // reached. Worked out only once they have spent what they had, so the
  // usual attempt pays nothing for it; finding the line's end is charged,
  // so reaching lines never costs more than the steps it grants.
  void grant_reached_lines() {
    if (furthest_ <= granted_end_) return;
    const std::int32_t from = granted_end_;
    granted_end_ = line_end_of(text_, furthest_);
    const std::int64_t units = std::int64_t{granted_end_} - from;
    line_floor_ = std::max<std::int64_t>(0, line_floor_ - CompiledRegex::kLineStepsPerUnit * units);
    steps_left_ -= granted_end_ - furthest_;
  }

  // The steps are below the line's floor: the budget or the share is spent,
  // unless lines reached since the last grant add to the share.
  __attribute__((noinline)) void share_spent() {
    if (steps_left_ >= 0) grant_reached_lines();
    if (steps_left_ < line_floor_) stop_ = steps_left_ < 0 ? MatchStop::Budget : MatchStop::Line;
  }

  const Subject& text_;
  std::int64_t steps_left_;
  std::int64_t line_floor_ = 0;    // steps_left_ below this: the current line has had its share
  std::int32_t line_end_ = -1;     // where the line of the current attempts ends
  std::int32_t granted_end_ = -1;  // where the last line their share covers ends
  std::int32_t furthest_ = -1;     // the furthest place they have reached
  size_t memory_;                  // bytes the frames and the matches may hold together
  MatchStop stop_ = MatchStop::None;
  bool skipped_line_ = false;
};
