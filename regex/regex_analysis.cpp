// The analysis passes over a generated program and its syntax tree: class
// finishing, the follows of runs, the required prefix and the anchored start
// (regex_analysis.h says what each records and why).
#include "regex/regex_analysis.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "regex/case_folding.h"

namespace {

using Kind = RegexNodeKind;
using Node = RegexNode;

// The literal every match begins with; false once the literal ends.
bool literal_prefix(const std::vector<Node>& nodes, int index, std::u16string& out) {
  if (index < 0) return true;
  const Node& n = nodes[index];
  switch (n.kind) {
    case Kind::Char:
      out.push_back(n.ch);
      return true;
    case Kind::Seq:
      for (int kid : n.kids) {
        if (!literal_prefix(nodes, kid, out)) return false;
      }
      return true;
    case Kind::Group:
      return literal_prefix(nodes, n.kids[0], out);
    case Kind::Repeat:
      if (n.min >= 1 && nodes[n.kids[0]].kind == Kind::Char) out.push_back(nodes[n.kids[0]].ch);
      return false;
    default:
      return false;
  }
}

// Adds the other case of every letter in the class, so that matching without
// regard to case is one look-up: a unit is in the class when it or its
// partner was written there.
void add_case_partners(CharClass& cls) {
  const auto written = cls.ranges;
  for (const auto& r : written) {
    for (const CaseRange& c : kCaseRanges) {
      // Lower-case letters written: their capitals; capitals written: their lower case.
      for (const bool lower : {true, false}) {
        const int first = lower ? c.first : c.upper_first(), last = lower ? c.last : c.upper_last();
        const int from = std::max<int>(r.first, first), to = std::min<int>(r.second, last);
        const int delta = lower ? c.delta : -c.delta;
        for (int u = from; u <= to; ++u) {
          if ((u - first) % c.step != 0) continue;
          if (c.step == 1) {  // the whole stretch at once
            cls.ranges.emplace_back(static_cast<char16_t>(u + delta), static_cast<char16_t>(to + delta));
            break;
          }
          cls.ranges.emplace_back(static_cast<char16_t>(u + delta), static_cast<char16_t>(u + delta));
        }
      }
    }
  }
  cls.normalize();
}

// Units a follow holds at most: enough to tell the places apart, few enough
// to check cheaply at each of them.
constexpr size_t kMaxFollow = 64;

}  // namespace

void finish_classes(RegexProgram& program) {
  for (CharClass& cls : program.classes) {
    cls.normalize();
    if (program.ignore_case) add_case_partners(cls);
  }
}

void add_follows(RegexProgram& program) {
  for (Inst& inst : program.code) {
    if (inst.op != Op::Run) continue;
    Follow follow;
    for (size_t pc = static_cast<size_t>(&inst - program.code.data()) + 1;
         pc < program.code.size() && follow.size() < kMaxFollow; ++pc) {
      const Inst& next = program.code[pc];
      if (next.op == Op::Save) continue;
      if (next.op == Op::Char) {
        follow.push_back({Op::Char, next.ch().unit, -1});
      } else if (next.op == Op::Literal) {
        for (char16_t c : program.literals[next.literal().index]) {
          if (follow.size() < kMaxFollow) follow.push_back({Op::Char, c, -1});
        }
      } else if (next.op == Op::Any) {
        follow.push_back({Op::Any, 0, -1});
      } else if (next.op == Op::Class) {
        follow.push_back({Op::Class, 0, next.cls().index});
      } else {
        break;
      }
    }
    if (follow.empty()) continue;
    program.follows.push_back(std::move(follow));
    inst.run().follow = static_cast<std::int32_t>(program.follows.size()) - 1;
  }
}

std::u16string required_prefix(const RegexSyntaxTree& tree, bool ignore_case) {
  std::u16string prefix;
  literal_prefix(tree.nodes, tree.root, prefix);
  if (ignore_case) {
    for (char16_t& c : prefix) c = fold_case(c);
  }
  return prefix;
}

bool anchored_start(const RegexSyntaxTree& tree, bool multiline) {
  const Node& first = tree.nodes[tree.root];
  return !multiline && (first.kind == Kind::LineStart ||
                        (first.kind == Kind::Seq && !first.kids.empty() &&
                         tree.nodes[first.kids[0]].kind == Kind::LineStart));
}
