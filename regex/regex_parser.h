#pragma once
// Pattern text (VBScript/JScript syntax, UTF-16) to a syntax tree: the
// first step of CompiledRegex::compile. The parser checks the whole syntax,
// so the steps after it (regex_code_generator.h, regex_analysis.h) meet only
// valid trees.
#include <string_view>

#include "regex/regex_syntax_error.h"
#include "regex/regex_syntax_tree.h"

// False when the pattern is not valid; `out` is then unspecified, and
// `error`, when given, says why and where.
bool parse_regex(std::u16string_view pattern, RegexSyntaxTree& out, RegexSyntaxError* error = nullptr);
