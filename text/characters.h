#pragma once
// Moving through a code page 936 text one character at a time. The program
// takes every byte of 0x80 or above for the first of a double-byte character
// and the byte after it for its second, so a search that steps this way only
// ever finds a text where a character starts (a second byte may be an ASCII
// letter's, '[' or ']').
#include <cstddef>
#include <string_view>

inline bool is_lead_byte(char byte) { return static_cast<unsigned char>(byte) >= 0x80; }

// Where the next character starts after the one at `at`: two bytes on from a
// lead byte that has a byte after it, else one.
inline size_t next_char(std::string_view text, size_t at) {
  return at + (is_lead_byte(text[at]) && at + 1 < text.size() ? 2 : 1);
}

// The first `wanted` at or after `from` that is a character of its own, not
// the second byte of a double-byte character; npos when there is none.
inline size_t find_char(std::string_view text, char wanted, size_t from = 0) {
  for (size_t i = from; i < text.size(); i = next_char(text, i)) {
    if (text[i] == wanted) return i;
  }
  return std::string_view::npos;
}

// The start of `text` up to `most` bytes, cut where a character starts: a
// text that must be bounded (a cell drawn, a tip) without splitting a
// double-byte character.
inline std::string_view leading_chars(std::string_view text, size_t most) {
  if (text.size() <= most) return text;
  size_t end = 0;
  for (size_t next = 0; next <= most; next = next_char(text, next)) end = next;
  return text.substr(0, end);
}
