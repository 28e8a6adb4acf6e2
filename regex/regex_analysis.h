#pragma once
// The passes that run once the code is generated. None changes what a
// pattern matches: each reads the tree or the code and records what lets the
// matcher go fast (classes tested in one look-up, where a run must stop,
// where a match can start).
#include <string>

#include "regex/regex_program.h"
#include "regex/regex_syntax_tree.h"

// Sorts and merges the ranges of every class in `program` and, when it
// ignores case, adds the other case of every letter written: testing a unit
// is then one look-up, whatever its case.
void finish_classes(RegexProgram& program);

// Gives every Run the code units the pattern must match right after it
// (through Saves, which match nothing), when there are any: its follow.
void add_follows(RegexProgram& program);

// The literal every match of `tree` starts with (folded when ignoring case);
// empty when there is none.
std::u16string required_prefix(const RegexSyntaxTree& tree, bool ignore_case);

// Whether the pattern starts with ^ and, not being multiline, can match only
// at position 0.
bool anchored_start(const RegexSyntaxTree& tree, bool multiline);
