#pragma once
// A UTF-16 text as the matcher reads it: a position is a code unit, and
// moving by characters is arithmetic. (GbkSubject reads code page 936 in
// place through the same members.)
#include <cstdint>
#include <string_view>

#include "regex/literal_search.h"

class Utf16Subject {
public:
  explicit Utf16Subject(std::u16string_view text) : text_(text) {}
  std::u16string_view units() const { return text_; }
  std::int32_t size() const { return static_cast<std::int32_t>(text_.size()); }
  char16_t at(std::int32_t pos) const { return text_[pos]; }
  std::int32_t next(std::int32_t pos) const { return pos + 1; }
  std::int32_t prev(std::int32_t pos) const { return pos - 1; }
  // The first line feed at or after `pos`, or -1.
  std::int32_t find_line_feed(std::int32_t pos) const {
    std::int64_t unlimited = INT64_MAX;  // one unit compared: nothing to count
    return line_feed_.find(text_, pos, unlimited);
  }

private:
  std::u16string_view text_;
  LiteralSearch line_feed_{u"\n", false};
};
