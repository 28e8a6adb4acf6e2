#pragma once
// A syntax tree to the matcher's bytecode (regex_program.h): the second step
// of CompiledRegex::compile, after the parser and before the analysis passes.
#include "regex/regex_program.h"
#include "regex/regex_syntax_tree.h"

// Appends the code of the whole pattern to `program`: Save 0, the tree's
// code, Save 1, Match, and counts the loop, look-ahead and run registers it
// uses into `program`. Characters are folded when `program.ignore_case` is
// set. Class instructions keep the tree's class indexes: `program.classes`
// holds (or is to hold) the tree's classes in their order.
void generate_code(const RegexSyntaxTree& tree, RegexProgram& program);
