// Windows back end of the code-page layer: the platform conversions with an
// explicit code page and no flags, so invalid input and characters that the
// code page lacks get the platform's own defaults (U+FFFD for broken UTF-8,
// the code page's default character, '?' for 936, on the way out).
#include "text/code_page.h"

#include <windows.h>

#include <algorithm>
#include <climits>

namespace {

// Appends what `convert(area, size)` writes to `out`; `convert` is one of the
// platform conversions over a fixed input, and counts when the area is null.
// When `longest` units, the most the input can give, fit the room `out` has,
// the conversion goes straight there and is cut to size: counting first is a
// pass over the whole input of its own. Otherwise, or when the room proved
// short after all, the platform counts and `out` grows to fit.
template <class String, class Convert>
bool append_converted(String& out, size_t longest, Convert convert) {
  const size_t at = out.size();
  if (longest <= out.capacity() - at && longest <= static_cast<size_t>(INT_MAX)) {
    out.resize(at + longest);
    const int written = convert(&out[at], static_cast<int>(longest));
    if (written > 0) {
      out.resize(at + static_cast<size_t>(written));
      return true;
    }
    out.resize(at);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
  }
  const int needed = convert(nullptr, 0);
  if (needed <= 0) return false;
  out.resize(at + static_cast<size_t>(needed));
  const int written = convert(&out[at], needed);
  if (written <= 0) {
    out.resize(at);
    return false;
  }
  out.resize(at + static_cast<size_t>(written));
  return true;
}

// Each byte gives at most one code unit in the code pages the program reads
// (UTF-8 and 936), so the input's length is the longest result.
bool append_to_utf16(unsigned code_page, const char* bytes, size_t size, std::u16string& out) {
  return append_converted(out, size, [&](char16_t* area, int units) {
    return MultiByteToWideChar(code_page, 0, bytes, static_cast<int>(size), reinterpret_cast<wchar_t*>(area), units);
  });
}

// Whether a UTF-8 sequence starts among the last three bytes, where the end
// of the text may cut it short. Wine drops the bytes after such a start (E4 31
// at the very end gives U+FFFD alone, not U+FFFD 1); with zero bytes after the
// text it reads them correctly.
bool may_end_cut_short(std::string_view bytes) {
  for (size_t i = bytes.size() > 3 ? bytes.size() - 3 : 0; i < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) >= 0xC0) return true;
  }
  return false;
}

// The most bytes one UTF-16 code unit can take in `code_page`: the code
// page's longest character, but never more than three (UTF-8 says four, for a
// character that takes two units).
size_t longest_per_unit(unsigned code_page) {
  CPINFO info{};
  if (!GetCPInfo(code_page, &info) || info.MaxCharSize == 0) return 3;
  return std::min<size_t>(info.MaxCharSize, 3);
}

}  // namespace

bool append_multibyte_to_utf16(unsigned code_page, std::string_view bytes, std::u16string& out) {
  if (!IsValidCodePage(code_page)) return false;
  if (bytes.empty()) return true;
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return false;
  if (code_page == CP_UTF8 && may_end_cut_short(bytes)) {
    // Three zero bytes let every sequence be read whole; each gives one
    // U+0000, taken off again.
    constexpr size_t kPadding = 3;
    if (bytes.size() > static_cast<size_t>(INT_MAX) - kPadding) return false;
    std::string padded(bytes);
    padded.append(kPadding, '\0');
    const size_t at = out.size();
    if (!append_to_utf16(code_page, padded.data(), padded.size(), out)) return false;
    if (out.size() - at < kPadding) {
      out.resize(at);
      return false;
    }
    out.resize(out.size() - kPadding);
    return true;
  }
  return append_to_utf16(code_page, bytes.data(), bytes.size(), out);
}

bool append_utf16_to_multibyte(unsigned code_page, std::u16string_view text, std::string& out) {
  if (!IsValidCodePage(code_page)) return false;
  if (text.empty()) return true;
  if (text.size() > static_cast<size_t>(INT_MAX)) return false;
  const int size = static_cast<int>(text.size());
  const wchar_t* wide = reinterpret_cast<const wchar_t*>(text.data());
  return append_converted(out, text.size() * longest_per_unit(code_page), [&](char* area, int bytes) {
    return WideCharToMultiByte(code_page, 0, wide, size, area, bytes, nullptr, nullptr);
  });
}
