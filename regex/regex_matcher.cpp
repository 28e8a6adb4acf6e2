// The backtracking matcher: the engine's loop over a program's instructions,
// and the runs, follows and memos that make a greedy run cheap. What it
// spends is charged to its MatchBudget (match_budget.h), and its choice
// points and register writes are frames of its BacktrackStack
// (backtrack_stack.h), so matching never recurses natively.
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "regex/backtrack_stack.h"
#include "regex/case_folding.h"
#include "regex/gbk_subject.h"
#include "regex/literal_search.h"
#include "regex/match_budget.h"
#include "regex/regex_engine.h"
#include "regex/utf16_subject.h"

namespace {

bool is_word(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool is_line_break(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }

// What one Run learnt about the text, valid for the whole execute: the text
// does not change, so the same question never needs scanning twice.
struct RunMemo {
  // From every start in [from, end] the run's atom matches up to `end`.
  std::int32_t from = -1;
  std::int32_t end = -1;
  // The last place in [follow_from, follow_limit] where the follow occurs
  // (-1: nowhere there).
  std::int32_t follow_from = -1;
  std::int32_t follow_limit = -1;
  std::int32_t follow_last = -1;
};

std::int32_t find_literal(const LiteralSearch& search, const Utf16Subject& text, std::int32_t from,
                          std::int64_t& budget) {
  return search.find(text.units(), from, budget);
}
std::int32_t find_literal(const LiteralSearch& search, const GbkSubject& text, std::int32_t from,
                          std::int64_t& budget) {
  return search.find(text, from, budget);
}

// Positions are wherever a character starts in the subject's own terms: code
// units of UTF-16, bytes of code page 936. The matcher never does arithmetic
// on them but through the subject (next, prev) or to measure what it charges.
template <typename Subject>
class Matcher {
public:
  // Code page 936 read in place: positions are bytes, moving by n characters
  // steps n times, and literals and ASCII characters are looked for by bytes.
  static constexpr bool kCodePage936 = std::is_same_v<Subject, GbkSubject>;

  Matcher(const RegexProgram& program, const Subject& text, std::int64_t step_budget, size_t memory_budget,
          RegexMatches& out)
      : p_(program),
        text_(text),
        n_(text.size()),
        budget_(text, step_budget, memory_budget),
        out_(out),
        stack_(program, budget_, out),
        prefix_(program.required_prefix, program.ignore_case) {
    memos_.resize(p_.run_count);
    if constexpr (kCodePage936) {
      prefix_.prepare_for_gbk();
      for (const std::u16string& literal : p_.literals) gbk_literals_.emplace_back(literal, p_.ignore_case);
    }
  }

  // Appends the first match starting at or after `from` to the matches; false
  // when there is none or a budget ran out (then complete() is false).
  bool search(std::int32_t from) {
    bool first_attempt = true;
    for (std::int32_t pos = from; pos <= n_; pos = after(pos)) {
      if (!prefix_.empty()) {
        pos = find_literal(prefix_, text_, pos, budget_.steps_left());
        if (pos == -2) budget_.spend();
        if (pos < 0) return false;
      }
      if (p_.anchored_start && pos != 0) return false;
      budget_.start_attempt(pos, first_attempt);
      first_attempt = false;
      if (run(pos)) {
        const bool kept = keep_match();
        stack_.unwind();
        budget_.clear_line_stop();
        return kept;
      }
      if (budget_.spent()) return false;
      stack_.unwind();
      // A line that has had its share: no match starts on it.
      if (budget_.line_spent()) pos = budget_.skip_line();
    }
    return false;
  }

  // Whether every way was tried: no budget ran out and no line was skipped.
  bool complete() const { return budget_.complete(); }

  // Where the search goes on after an empty match or a failed attempt at
  // `pos`: the next character, or past the end.
  std::int32_t after(std::int32_t pos) const { return pos < n_ ? text_.next(pos) : n_ + 1; }

private:
  // Runs the program from `pos` until a Match; false when every way has
  // failed (or the budget stopped it).
  bool run(std::int32_t pos) {
    std::int32_t pc = 0;
    for (;;) {
      if (!budget_.charge(1)) return false;
      const Inst& in = p_.code[pc];
      bool ok = true;
      switch (in.op) {
        case Op::Char:
          ok = pos < n_ && canon(text_.at(pos)) == in.ch().unit;
          if (ok) budget_.reach(pos = text_.next(pos)), ++pc;
          break;
        case Op::Literal:
          ok = literal_at(in.literal().index, pos);
          if (ok) ++pc;
          break;
        case Op::Any:
          ok = pos < n_ && text_.at(pos) != u'\n';
          if (ok) budget_.reach(pos = text_.next(pos)), ++pc;
          break;
        case Op::Class:
          ok = pos < n_ && class_has(in.cls().index, text_.at(pos));
          if (ok) budget_.reach(pos = text_.next(pos)), ++pc;
          break;
        case Op::Run:
          ok = run_atom(in.run(), pc, pos);
          break;
        case Op::Split:
          ok = stack_.push({FrameKind::Branch, in.split().second, pos, 0});
          pc = in.split().first;
          break;
        case Op::Jump:
          pc = in.jump().target;
          break;
        case Op::Save:
          stack_.set_slot(in.save().slot, pos);
          ++pc;
          break;
        case Op::LineStart:
          ok = pos == 0 || (p_.multiline && is_line_break(text_.at(text_.prev(pos))));
          ++pc;
          break;
        case Op::LineEnd:
          ok = pos == n_ || (p_.multiline && is_line_break(text_.at(pos)));
          ++pc;
          break;
        case Op::WordBoundary:
        case Op::NotWordBoundary: {
          const bool before = pos > 0 && is_word(text_.at(text_.prev(pos)));
          const bool after = pos < n_ && is_word(text_.at(pos));
          ok = (before != after) == (in.op == Op::WordBoundary);
          ++pc;
          break;
        }
        case Op::BackRef:
          ok = back_ref_at(in.back_ref().group, pos);
          ++pc;
          break;
        case Op::RepeatStart:
          stack_.start_loop(in.repeat_start().loop);
          ++pc;
          break;
        case Op::RepeatCheck:
          ok = repeat_check(in.repeat_check(), pc, pos);
          break;
        case Op::RepeatEnd: {
          const RepeatEndOperands& end = in.repeat_end();
          // A pass that matched nothing once the minimum is met ends the loop's progress.
          const bool met = stack_.counter(end.loop) >= p_.code[end.check].repeat_check().min;
          ok = !(met && pos == stack_.loop_start(end.loop));
          if (ok) stack_.count_pass(end.loop), pc = end.check;
          break;
        }
        case Op::LookAhead:
          ok = stack_.open_look(in.look_ahead(), pos);
          ++pc;
          break;
        case Op::LookEnd: {
          Frame look{};
          ok = stack_.close_look(in.look_end().look, look);
          if (ok) pc = look.a, pos = look.b;
          break;
        }
        case Op::Match:
          return true;
      }
      if (budget_.stopped()) return false;
      if (!ok && !backtrack(pc, pos)) return false;
    }
  }

  // Pops frames until one says where to go on; false when none is left.
  bool backtrack(std::int32_t& pc, std::int32_t& pos) {
    while (!stack_.empty() && !budget_.stopped()) {
      Frame& f = stack_.top();
      switch (f.kind) {
        case FrameKind::Branch:
          pc = f.a;
          pos = f.b;
          stack_.pop();
          return true;
        case FrameKind::EnterLoop: {
          const std::int32_t check_pc = f.a;
          pos = f.b;
          stack_.pop();
          enter_loop(p_.code[check_pc].repeat_check(), check_pc, pos, pc);
          return true;
        }
        case FrameKind::RestoreSlot:
        case FrameKind::RestoreLoop:
          stack_.restore_top();
          break;
        case FrameKind::LookFail: {
          const bool negative = f.c != 0;
          pc = f.a;
          pos = f.b;
          stack_.pop();
          // A negative look-ahead holds where its sub-program fails.
          if (negative) return true;
          break;
        }
        case FrameKind::RunGreedy: {
          const RunOperands& run = p_.code[f.a - 1].run();
          std::int32_t next = text_.prev(f.b);
          // Only places where the follow occurs are worth going back to.
          if (run.follow >= 0) next = last_follow(p_.follows[run.follow], f.c, next);
          if (next < f.c || budget_.stopped()) {
            stack_.pop();
            break;
          }
          pc = f.a;
          pos = next;
          if (next == f.c) {
            stack_.pop();
          } else {
            f.b = next;
          }
          return true;
        }
        case FrameKind::RunLazy: {
          const RunOperands& run = p_.code[f.a - 1].run();
          if (f.b >= f.c || !atom_matches(run, text_.at(f.b))) {
            stack_.pop();
            break;
          }
          pc = f.a;
          budget_.reach(pos = f.b = text_.next(f.b));
          if (f.b >= f.c) stack_.pop();
          return true;
        }
      }
    }
    return false;
  }

  // The program's literal `index` at `pos`: false when it is not there, else
  // `pos` moves past it.
  bool literal_at(int index, std::int32_t& pos) {
    const std::u16string& literal = p_.literals[index];
    const auto len = static_cast<std::int32_t>(literal.size());
    std::int32_t k = 0;
    std::int32_t at = pos;
    bool ok = false;
    bool compared = false;
    if constexpr (kCodePage936) {
      const GbkLiteral& bytes = gbk_literals_[index];
      if (bytes.usable()) {
        k = bytes.matching_bytes(text_, pos);
        ok = k == bytes.size();
        at = pos + k;
        compared = true;
      }
    }
    if (!compared) {
      while (k < len && at < n_ && canon(text_.at(at)) == literal[k]) ++k, at = text_.next(at);
      ok = k == len;
    }
    budget_.charge(k);
    if (ok) pos = at;
    return ok;
  }

  // What `group` captured, again at `pos`: false when it is not there, else
  // `pos` moves past it. A group that took no part matches the empty text.
  bool back_ref_at(int group, std::int32_t& pos) {
    const std::int32_t s = stack_.slot(2 * group), e = stack_.slot(2 * group + 1);
    if (s < 0 || e < s) return true;
    // Compared character by character: in code page 936 the same letter in
    // either case may differ in its bytes.
    std::int32_t from = s, at = pos;
    while (from < e && at < n_ && canon(text_.at(from)) == canon(text_.at(at))) {
      from = text_.next(from), at = text_.next(at);
    }
    const bool ok = budget_.charge(from - s) && from == e;
    if (ok) budget_.reach(pos = at);
    return ok;
  }

  // The RepeatCheck at `pc`: one more pass of the loop's body, or out of it.
  bool repeat_check(const RepeatCheckOperands& check, std::int32_t& pc, std::int32_t pos) {
    const int count = stack_.counter(check.loop);
    if (count < check.min) {
      enter_loop(check, pc, pos, pc);
      return true;
    }
    if (check.max >= 0 && count >= check.max) {
      pc = check.exit;
      return true;
    }
    if (check.greedy) {
      const bool ok = stack_.push({FrameKind::Branch, check.exit, pos, 0});
      if (ok) enter_loop(check, pc, pos, pc);
      return ok;
    }
    const bool ok = stack_.push({FrameKind::EnterLoop, pc, pos, 0});
    pc = check.exit;
    return ok;
  }

  // Enters one more pass of a loop's body.
  void enter_loop(const RepeatCheckOperands& check, std::int32_t check_pc, std::int32_t pos, std::int32_t& pc) {
    stack_.start_pass(check, pos);
    pc = check_pc + 1;
  }

  // Copies the current match into the matches.
  bool keep_match() {
    const std::vector<std::int32_t>& slots = stack_.slots();
    budget_.charge(static_cast<std::int64_t>(slots.size()));
    return budget_.grow_beside(stack_.held_bytes(), [&](size_t limit) { return out_.add(slots.data(), limit); });
  }

  // One Run instruction at `pc`; false when it cannot match here.
  bool run_atom(const RunOperands& run, std::int32_t& pc, std::int32_t& pos) {
    if (!run.greedy) {
      const std::int32_t limit = at_most(pos, run.max, n_);
      const std::int32_t least = advance(pos, run.min, limit);
      if (least < 0) return false;
      std::int32_t e = pos;
      while (e < least && atom_matches(run, text_.at(e))) e = text_.next(e);
      budget_.reach(e);
      if (!budget_.charge(e - pos) || e < least) return false;
      if (e < limit && !stack_.push({FrameKind::RunLazy, pc + 1, e, limit})) return false;
      pos = e, ++pc;
      return true;
    }
    const std::int32_t end = run_end(run, pos);
    const std::int32_t limit = at_most(pos, run.max, end);
    const std::int32_t least = advance(pos, run.min, limit);
    if (least < 0) return false;
    std::int32_t first = limit;
    if (run.follow >= 0) {
      first = first_follow(run, least, limit);
      if (first < 0) return false;
    }
    if (first > least && !stack_.push({FrameKind::RunGreedy, pc + 1, first, least})) return false;
    pos = first, ++pc;
    return true;
  }

  // Where a run from `pos` that may take `max` characters (-1: any number)
  // stops, `end` at the furthest.
  std::int32_t at_most(std::int32_t pos, std::int32_t max, std::int32_t end) {
    if (max < 0) return end;
    const std::int32_t capped = advance(pos, max, end);
    return capped < 0 ? end : capped;
  }

  // A greedy run from `pos`: where its atom stops matching, from the memo when
  // an earlier run from a place before this one already went past it.
  std::int32_t run_end(const RunOperands& run, std::int32_t pos) {
    RunMemo& memo = memos_[run.memo];
    if (memo.from >= 0 && pos >= memo.from && pos <= memo.end) {
      budget_.reach(memo.end);
      return memo.end;
    }
    std::int32_t e = pos;
    if (static_cast<Op>(run.atom) == Op::Any) {
      e = line_end_of(text_, pos);
    } else {
      while (e < n_ && atom_matches(run, text_.at(e))) e = text_.next(e);
    }
    budget_.reach(e);  // before the charge: the run's lines count towards the share it spends
    budget_.charge(e - pos);
    memo.from = pos;
    memo.end = e;
    return e;
  }

  // Where a greedy run with a follow ends first: the last place in
  // [least, limit] where the follow occurs. Once known for a limit, a later
  // start with the same limit reads it from the memo: work on one line does
  // not grow with the number of places the run starts from.
  std::int32_t first_follow(const RunOperands& run, std::int32_t least, std::int32_t limit) {
    RunMemo& memo = memos_[run.memo];
    if (memo.follow_limit == limit && memo.follow_from >= 0 && least >= memo.follow_from) {
      return memo.follow_last >= least ? memo.follow_last : -1;
    }
    const std::int32_t last = last_follow(p_.follows[run.follow], least, limit);
    if (!budget_.stopped()) memo = {memo.from, memo.end, least, limit, last};
    return last;
  }

  // The place `count` characters on from `pos`, or -1 when `limit` comes
  // first. Stepping there is charged, as scanning is.
  std::int32_t advance(std::int32_t pos, std::int64_t count, std::int32_t limit) {
    if constexpr (!kCodePage936) {
      return std::int64_t{pos} + count <= limit ? static_cast<std::int32_t>(pos + count) : -1;
    } else {
      std::int32_t at = pos;
      std::int64_t k = 0;
      for (; k < count && at < limit; ++k) at = text_.next(at);
      budget_.charge(k);
      return k == count ? at : -1;
    }
  }

  char16_t canon(char16_t c) const { return p_.ignore_case ? fold_case(c) : c; }

  // Ignoring case, a class holds both cases of its letters already.
  bool class_has(int index, char16_t c) const { return p_.classes[index].contains(c); }

  bool atom_matches(const RunOperands& run, char16_t c) const {
    switch (static_cast<Op>(run.atom)) {
      case Op::Char: return canon(c) == run.unit;
      case Op::Any: return c != u'\n';
      default: return class_has(run.cls, c);
    }
  }

  // Whether the run's follow occurs at `at`; charges the units compared.
  bool follow_at(const Follow& follow, std::int32_t at) {
    std::int32_t k = 0;
    const auto size = static_cast<std::int32_t>(follow.size());
    for (; k < size && at < n_; ++k, at = text_.next(at)) {
      const FollowItem& item = follow[k];
      const char16_t c = text_.at(at);
      const bool ok = item.kind == Op::Char ? canon(c) == item.unit
                      : item.kind == Op::Any ? c != u'\n'
                                             : class_has(item.cls, c);
      if (!ok) break;
    }
    budget_.charge(k + 1);
    return k == size;
  }

  // The last place in [least, limit] where the follow occurs, or -1.
  std::int32_t last_follow(const Follow& follow, std::int32_t least, std::int32_t limit) {
    const FollowItem& head = follow.front();
    for (std::int32_t at = limit; at >= least; at = text_.prev(at)) {
      if (head.kind == Op::Char) {
        // Straight to the next place its first unit is at.
        const std::int32_t from = at;
        at = last_unit(head.unit, least, at);
        if (!budget_.charge(from - at) || at < least) return -1;
      }
      if (follow_at(follow, at)) return at;
      if (budget_.stopped()) return -1;
    }
    return -1;
  }

  // The last place in [least, at] where a character reading as `unit` (in
  // canonical form) is; below `least` when there is none. In code page 936
  // an ASCII character is found by its byte, stepping back bytewise.
  std::int32_t last_unit(char16_t unit, std::int32_t least, std::int32_t at) const {
    if constexpr (kCodePage936) {
      const char16_t other = p_.ignore_case ? unfold_case(unit) : unit;
      if (GbkSubject::only_its_byte(unit) && GbkSubject::only_its_byte(other)) {
        return text_.last_byte(static_cast<unsigned char>(unit), static_cast<unsigned char>(other), least, at);
      }
    }
    while (at >= least && (at >= n_ || canon(text_.at(at)) != unit)) at = text_.prev(at);
    return at;
  }

  const RegexProgram& p_;
  const Subject& text_;
  std::int32_t n_;
  MatchBudget<Subject> budget_;
  RegexMatches& out_;
  BacktrackStack<Subject> stack_;
  LiteralSearch prefix_;
  std::vector<GbkLiteral> gbk_literals_;  // code page 936: the program's literals, compared by bytes where they can be
  std::vector<RunMemo> memos_;
};

// Every match from left to right, as CompiledRegex::execute says.
template <typename Subject>
void collect_matches(const RegexProgram& program, bool global, const Subject& text, std::int64_t step_budget,
                     size_t memory_budget, RegexMatches& matches, bool& complete) {
  Matcher<Subject> matcher(program, text, step_budget, memory_budget, matches);
  std::int32_t from = 0;
  while (from <= text.size()) {
    if (!matcher.search(from)) break;
    if (!global) break;
    const RegexMatch last = matches.back();
    from = last.slots[1] == last.slots[0] ? matcher.after(last.slots[1]) : last.slots[1];
  }
  if (!matcher.complete()) complete = false;
}

}  // namespace

RegexMatches CompiledRegex::execute(std::u16string_view text, std::int64_t step_budget, size_t memory_budget) const {
  RegexMatches matches(program_.group_count);
  // Positions are 32-bit: a longer text is searched no further than that.
  if (text.size() > static_cast<size_t>(INT32_MAX - 1)) {
    text = text.substr(0, INT32_MAX - 1);
    matches.complete_ = false;
  }
  collect_matches(program_, options_.global, Utf16Subject(text), step_budget, memory_budget, matches,
                  matches.complete_);
  return matches;
}

RegexMatches CompiledRegex::execute(const GbkSubject& text, std::int64_t step_budget, size_t memory_budget) const {
  RegexMatches matches(program_.group_count);
  // The subject reads no further than 32-bit positions reach.
  if (static_cast<size_t>(text.size()) < text.bytes().size()) matches.complete_ = false;
  collect_matches(program_, options_.global, text, step_budget, memory_budget, matches, matches.complete_);
  return matches;
}
