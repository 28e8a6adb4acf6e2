#pragma once
// Why a pattern does not compile, for whoever wrote it: where the parser
// stopped and what it found wrong there.
#include <cstddef>

struct RegexSyntaxError {
  std::size_t position = 0;    // in UTF-16 code units from the pattern's start
  const char* reason = "";     // code page 936, no full stop
};
