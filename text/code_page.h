#pragma once
// The one place where texts change code page: code page 936 and UTF-16 both
// ways, UTF-8 to code page 936, and telling UTF-8 from code page 936. Two back
// ends implement the two primitives below: the Win32 conversions
// (code_page_win32.cpp) in the Windows build and iconv (code_page_iconv.cpp)
// in the native build; the rest is shared (code_page.cpp).
#include <optional>
#include <string>
#include <string_view>

#include "text/text.h"

constexpr unsigned kCodePageGbk = 936;    // the program's own texts
constexpr unsigned kCodePageUtf8 = 65001; // result pages

// Bytes in `code_page` to UTF-16, appended to `out`. Each invalid UTF-8
// sequence becomes U+FFFD. False, with `out` as it was, when the code page is
// not available.
bool append_multibyte_to_utf16(unsigned code_page, std::string_view bytes, std::u16string& out);

// UTF-16 to bytes in `code_page`, appended to `out`; a character the code page
// lacks becomes '?'. False, with `out` as it was, when the code page is not
// available.
bool append_utf16_to_multibyte(unsigned code_page, std::u16string_view text, std::string& out);

// Both append into the room `out` already has whenever the longest possible
// result fits there, without a pass to count first: a caller that converts a
// long text piece by piece into buffers it reserved once neither allocates
// nor copies per piece. Otherwise they count and grow `out` to fit.

// Bytes in `code_page` to UTF-16; nullopt when the code page is not available.
inline std::optional<std::u16string> multibyte_to_utf16(unsigned code_page, std::string_view bytes) {
  std::u16string out;
  if (!append_multibyte_to_utf16(code_page, bytes, out)) return std::nullopt;
  return out;
}

// UTF-16 to bytes in `code_page`; nullopt when the code page is not available.
inline std::optional<std::string> utf16_to_multibyte(unsigned code_page, std::u16string_view text) {
  std::string out;
  if (!append_utf16_to_multibyte(code_page, text, out)) return std::nullopt;
  return out;
}

// The program's texts and UTF-16, both ways: the one pair every layer uses to
// cross between code page 936 and UTF-16. A failure gives the empty text.
inline std::u16string gbk_to_utf16(std::string_view text) {
  return multibyte_to_utf16(kCodePageGbk, text).value_or(std::u16string());
}
inline Text utf16_to_gbk(std::u16string_view text) {
  return utf16_to_multibyte(kCodePageGbk, text).value_or(Text());
}

// UTF-8 to the program's texts through UTF-16; nullopt when a code page is
// not available. Invalid UTF-8 gives U+FFFD and so '?', as does a character
// code page 936 lacks.
inline std::optional<Text> utf8_to_gbk_text(std::string_view utf8) {
  const std::optional<std::u16string> wide = multibyte_to_utf16(kCodePageUtf8, utf8);
  if (!wide) return std::nullopt;
  return utf16_to_multibyte(kCodePageGbk, *wide);
}
// The same, a failure giving the empty text.
inline Text utf8_to_gbk(std::string_view utf8) { return utf8_to_gbk_text(utf8).value_or(Text()); }

// The program's texts as UTF-8 (for addresses and links), a failure giving
// the empty text.
inline std::string gbk_to_utf8(std::string_view text) {
  return utf16_to_multibyte(kCodePageUtf8, gbk_to_utf16(text)).value_or(std::string());
}

// Whether `bytes` are well-formed UTF-8 throughout: no overlong forms, no
// surrogates, nothing above U+10FFFF, no sequence cut short.
bool is_utf8(std::string_view bytes);
