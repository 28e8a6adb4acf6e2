#pragma once
// ASCII classes and case, for what the user or a site writes in ASCII
// (schemes, section and key names, hosts, hashes). Each looks at one byte;
// in a code page 936 text a second byte may look like an ASCII letter, so
// these serve texts that are ASCII, or are compared with ASCII ones.
#include <string>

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

// `text` without the blanks around it.
inline std::string trim_ascii_blanks(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && is_ascii_blank(text[begin])) ++begin;
  while (end > begin && is_ascii_blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}
