#pragma once
// Pattern text (VBScript/JScript syntax, UTF-16) to a matcher program, in
// three steps of a file each: the parser (regex_parser.h) builds a syntax
// tree, the code generator (regex_code_generator.h) turns it into bytecode,
// and the analysis passes (regex_analysis.h) record what speeds the matcher.
// CompiledRegex::compile (regex_engine.h) runs them; the matcher
// (regex_matcher.cpp) only runs a program.
#include <string_view>

#include "regex/regex_program.h"
#include "regex/regex_syntax_error.h"

// False when the pattern is not valid; `out` is then unspecified, and
// `error`, when given, says why.
bool compile_regex(std::u16string_view pattern, bool ignore_case, bool multiline, RegexProgram& out,
                   RegexSyntaxError* error = nullptr);
