#pragma once
// The matcher's backtrack stack and the registers it puts back. A frame is a
// choice point to return to (the other way of a Split, a run that may give
// back or take one more unit, a look-ahead's way out) or a restore frame,
// which undoes one register write: every write to a capture slot or a loop
// register goes through this stack, so that backing out past a frame leaves
// the registers as they were when it was pushed. Frames live in heap blocks
// (block_stack.h): matching never recurses natively, so no text or pattern
// can overflow the native stack.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "regex/block_stack.h"
#include "regex/match_budget.h"
#include "regex/regex_matches.h"
#include "regex/regex_program.h"

// What a frame says, and what its three values a, b, c hold.
enum class FrameKind : std::uint8_t {
  Branch,       // resume at pc a, position b
  EnterLoop,    // resume at position b by entering the body of the loop whose RepeatCheck is at a
  RestoreSlot,  // slots[a] = b
  RestoreLoop,  // counters[a] = b, loop_start[a] = c
  RunGreedy,    // give back: resume at pc a (the Run's pc + 1) at the next place below b, not below c
  RunLazy,      // take one more unit: resume at pc a (the Run's pc + 1) at b + 1, not beyond c
  LookFail,     // a look-ahead's sub-program found no match: resume at pc a, position b if c (negative)
};

// Sixteen bytes: frames are most of what a search holds.
struct Frame {
  FrameKind kind;
  std::int32_t a;
  std::int32_t b;
  std::int32_t c;
};

inline bool is_restore(FrameKind kind) { return kind == FrameKind::RestoreSlot || kind == FrameKind::RestoreLoop; }

// Each push is a step of `budget`, and the frames hold memory beside the
// `matches` collected.
template <typename Subject>
class BacktrackStack {
public:
  BacktrackStack(const RegexProgram& program, MatchBudget<Subject>& budget, const RegexMatches& matches)
      : budget_(budget), matches_(matches) {
    slots_.assign(2 * (program.group_count + 1), -1);
    counters_.assign(program.loop_count, 0);
    loop_start_.assign(program.loop_count, -1);
    look_base_.assign(program.look_count, 0);
  }

  // --- registers ---

  // Capture slots: 2 * group, start; 2 * group + 1, end; -1: unset.
  std::int32_t slot(int slot) const { return slots_[slot]; }
  const std::vector<std::int32_t>& slots() const { return slots_; }
  // Passes a loop has made, and where its current pass started (-1: none yet).
  int counter(int loop) const { return counters_[loop]; }
  std::int32_t loop_start(int loop) const { return loop_start_[loop]; }

  void set_slot(int slot, std::int32_t value) {
    push({FrameKind::RestoreSlot, slot, slots_[slot], 0});
    slots_[slot] = value;
  }

  // A loop starts: no pass made yet.
  void start_loop(int loop) {
    save_loop(loop);
    counters_[loop] = 0;
    loop_start_[loop] = -1;
  }

  // A pass of the loop starts at `pos`, with the groups inside it unset.
  void start_pass(const RepeatCheckOperands& check, std::int32_t pos) {
    save_loop(check.loop);
    loop_start_[check.loop] = pos;
    budget_.charge(check.end_group - check.first_group);
    for (int g = check.first_group; g < check.end_group; ++g) {
      if (slots_[2 * g] >= 0 || slots_[2 * g + 1] >= 0) {
        set_slot(2 * g, -1);
        set_slot(2 * g + 1, -1);
      }
    }
  }

  // A pass of the loop is done.
  void count_pass(int loop) {
    save_loop(loop);
    ++counters_[loop];
  }

  // --- frames ---

  bool empty() const { return frames_.empty(); }
  size_t size() const { return frames_.size(); }
  size_t held_bytes() const { return frames_.held_bytes(); }
  Frame& top() { return frames_.back(); }

  // False (nothing pushed) when the memory is spent; false too once the
  // step budget is.
  bool push(const Frame& frame) {
    budget_.charge(1);
    if (!budget_.grow_beside(matches_.held_bytes(),
                             [&](size_t limit) { return frames_.push_back(frame, limit); })) {
      return false;
    }
    return !budget_.stopped();
  }

  // Drops the top frame, a choice point: it recorded no register.
  void pop() { frames_.pop_back(); }

  // Drops the top frame, a restore frame, putting back what it recorded.
  void restore_top() {
    undo(frames_.back());
    frames_.pop_back();
  }

  // Pops frames down to `depth`, undoing what they recorded.
  void unwind_to(size_t depth) {
    while (frames_.size() > depth) {
      undo(frames_.back());
      frames_.pop_back();
    }
  }

  // Pops every frame: the registers are as before the attempt.
  void unwind() { unwind_to(0); }

  // --- look-aheads ---

  // A look-ahead's sub-program starts at `pos`: its LookFail frame says where
  // to go on when it finds no match.
  bool open_look(const LookAheadOperands& look, std::int32_t pos) {
    look_base_[look.look] = frames_.size();
    return push({FrameKind::LookFail, look.next, pos, look.negative ? 1 : 0});
  }

  // The look-ahead's sub-program has matched: its own choices are never
  // returned to. Negative: false, the look-ahead fails and what its
  // sub-program captured is undone. Positive: true, `resume` gets its
  // LookFail frame (where to go on), and its captures stay, their restore
  // frames with them, for when matching backs out past the look-ahead.
  bool close_look(int look, Frame& resume) {
    const size_t base = look_base_[look];
    resume = frames_[base];
    budget_.charge(static_cast<std::int64_t>(frames_.size() - base));
    if (resume.c != 0) {
      unwind_to(base);
      return false;
    }
    size_t keep = base;
    for (size_t k = base + 1; k < frames_.size(); ++k) {
      if (is_restore(frames_[k].kind)) frames_[keep++] = frames_[k];
    }
    frames_.shrink_to(keep);
    return true;
  }

private:
  void save_loop(int loop) { push({FrameKind::RestoreLoop, loop, counters_[loop], loop_start_[loop]}); }

  // Puts back what a restore frame recorded; any other frame records nothing.
  void undo(const Frame& f) {
    if (f.kind == FrameKind::RestoreSlot) slots_[f.a] = f.b;
    if (f.kind == FrameKind::RestoreLoop) counters_[f.a] = f.b, loop_start_[f.a] = f.c;
  }

  MatchBudget<Subject>& budget_;
  const RegexMatches& matches_;
  std::vector<std::int32_t> slots_;
  std::vector<int> counters_;
  std::vector<std::int32_t> loop_start_;
  std::vector<size_t> look_base_;  // per look-ahead: the index of its LookFail frame
  BlockStack<Frame> frames_;
};
