#include "search/info_hash.h"

#include <algorithm>

namespace {

constexpr size_t kHexHashLength = 40;     // SHA-1, hexadecimal
constexpr size_t kBase32HashLength = 32;  // SHA-1, base32

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
bool is_base32_digit(char c) { return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || (c >= '2' && c <= '7'); }

}  // namespace

bool is_info_hash(const Text& text) {
  if (text.size() == kHexHashLength) return std::all_of(text.begin(), text.end(), is_hex_digit);
  if (text.size() == kBase32HashLength) return std::all_of(text.begin(), text.end(), is_base32_digit);
  return false;
}
