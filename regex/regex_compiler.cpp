// CompiledRegex::compile: the parser, the code generator and the analysis
// passes, run in that order over one pattern.
#include "regex/regex_compiler.h"

#include <utility>

#include "regex/regex_analysis.h"
#include "regex/regex_code_generator.h"
#include "regex/regex_engine.h"
#include "regex/regex_parser.h"
#include "regex/regex_syntax_tree.h"

// A parse failure returns before `out` is touched.
bool compile_regex(std::u16string_view pattern, bool ignore_case, bool multiline, RegexProgram& out,
                   RegexSyntaxError* error) {
  RegexSyntaxTree tree;
  if (!parse_regex(pattern, tree, error)) return false;
  // Resets `out` so the loop, look and run counters that generate_code increments start at zero.
  out = RegexProgram();
  out.ignore_case = ignore_case;
  out.multiline = multiline;
  out.group_count = tree.group_count;
  // Moved in before generate_code, so Class indexes refer into `out.classes` in the tree's order.
  out.classes = std::move(tree.classes);
  generate_code(tree, out);
  finish_classes(out);
  add_follows(out);
  out.required_prefix = required_prefix(tree, ignore_case);
  out.anchored_start = anchored_start(tree, multiline);
  return true;
}

std::shared_ptr<const CompiledRegex> CompiledRegex::compile(std::u16string_view pattern, const RegexOptions& options,
                                                            RegexSyntaxError* error) {
  // Options are set first, and the object is dropped when compilation fails.
  auto compiled = std::make_shared<CompiledRegex>();
  compiled->options_ = options;
  if (!compile_regex(pattern, options.ignore_case, options.multiline, compiled->program_, error)) return nullptr;
  return compiled;
}
