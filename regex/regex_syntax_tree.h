#pragma once
// A parsed pattern: what the parser (regex_parser.h) hands to the code
// generator (regex_code_generator.h) and to the passes that read the pattern's
// shape (regex_analysis.h). Nodes sit in one vector and name their children
// by index; the classes the pattern wrote sit beside them, in the order the
// program keeps them, so a Class node's index is the program's class index.
#include <vector>

#include "regex/regex_program.h"

// Groups may nest this deep; deeper patterns are refused, so neither the
// parser nor a pass that walks the tree can run out of native stack.
constexpr int kMaxPatternNesting = 200;

enum class RegexNodeKind {
  Empty, Char, Any, Class, Seq, Alt, Group, Look, Repeat, LineStart, LineEnd, WordB, NotWordB, BackRef
};

struct RegexNode {
  RegexNodeKind kind = RegexNodeKind::Empty;
  char16_t ch = 0;
  int index = -1;        // Class: class index; Group: capture number (-1: none); BackRef: group
  int min = 0, max = 0;  // Repeat; max -1: unbounded
  bool greedy = true;
  bool negative = false;  // Look
  int first_group = 0;    // Repeat: capture groups opened inside: [first_group, end_group)
  int end_group = 0;
  std::vector<int> kids;
};

struct RegexSyntaxTree {
  std::vector<RegexNode> nodes;
  std::vector<CharClass> classes;  // as written: not yet sorted, nor both cases added
  int root = -1;
  int group_count = 0;  // capture groups, not counting the whole match
};
