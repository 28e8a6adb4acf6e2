#pragma once
// Filling a pattern's placeholders ("{keyword}", "{hash}"): the pattern is
// read a character at a time, so that the second byte of a double-byte
// character is never taken for a placeholder's '{'.
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "text/characters.h"
#include "text/text.h"

// `pattern` with each of `names` (none empty) where it stands replaced by what
// `fill(out, which, at)` appends to `out`: `which` is its place among
// `names`, `at` where it stands in `pattern`. Everything else as it is.
template <typename Fill>
Text fill_placeholders(std::string_view pattern, std::initializer_list<std::string_view> names, Fill&& fill) {
  Text out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size();) {
    std::size_t which = 0;
    for (const std::string_view name : names) {
      if (pattern.substr(i, name.size()) == name) break;
      ++which;
    }
    if (which < names.size()) {
      fill(out, which, i);
      i += names.begin()[which].size();
    } else {
      const std::size_t next = next_char(pattern, i);
      out.append(pattern, i, next - i);
      i = next;
    }
  }
  return out;
}
