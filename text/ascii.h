#pragma once
// ASCII classes and case, for what the user or a site writes in ASCII
// (schemes, section and key names, hosts, hashes). Each looks at one byte;
// in a code page 936 text a second byte may look like an ASCII letter, so
// these serve texts that are ASCII, or are compared with ASCII ones.
#include <string>
#include <string_view>
#include <vector>

inline bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_ascii_letter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
// A space or a tab: what a settings file's values are separated and
// surrounded by.
inline bool is_ascii_blank(char c) { return c == ' ' || c == '\t'; }
inline bool is_hex_digit(char c) { return is_ascii_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

inline char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string lower_ascii(std::string text) {
  for (char& c : text) c = lower_ascii(c);
  return text;
}

// Whether `a` and `b` are the same but for the case of ASCII letters.
inline bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
  }
  return true;
}

// `text` without the bytes of `leading` before it and those of `trailing`
// after it: blanks unless told otherwise.
inline std::string_view trim_ascii(std::string_view text, std::string_view leading = " \t",
                                   std::string_view trailing = " \t") {
  std::size_t begin = 0, end = text.size();
  while (begin < end && leading.find(text[begin]) != std::string_view::npos) ++begin;
  while (end > begin && trailing.find(text[end - 1]) != std::string_view::npos) --end;
  return text.substr(begin, end - begin);
}

// `text` without the blanks around it.
inline std::string trim_ascii_blanks(std::string_view text) { return std::string(trim_ascii(text)); }

// The pieces of `list` between the bytes of `separators` (ASCII below 0x40,
// which is never the second byte of a double-byte character), in order and
// as they stand: two separators together give an empty piece between them;
// an empty list, or a separator at its end, gives none after it.
std::vector<std::string_view> split_ascii(std::string_view list, std::string_view separators);
