/*
 * Tells whether a text is a SHA-1 info-hash by its length first. 40 characters must all be hex
 * digits, 32 must all be base32, and any other length fails, the empty text included.
 */
#include "search/info_hash.h"

#include <algorithm>

#include "text/ascii.h"

namespace {

constexpr size_t kHexHashLength = 40;     // SHA-1, hexadecimal
constexpr size_t kBase32HashLength = 32;  // SHA-1, base32

bool is_base32_digit(char c) { return is_ascii_letter(c) || (c >= '2' && c <= '7'); }

}  // namespace

bool is_info_hash(const Text& text) {
  if (text.size() == kHexHashLength) return std::all_of(text.begin(), text.end(), is_hex_digit);
  if (text.size() == kBase32HashLength) return std::all_of(text.begin(), text.end(), is_base32_digit);
  return false;
}
