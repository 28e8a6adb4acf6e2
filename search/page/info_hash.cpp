/*
 * Checks that a text is an info-hash and turns either spelling into its 20 raw bytes. A hex hash
 * and a base32 hash of one torrent give equal keys.
 */
#include "search/page/info_hash.h"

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

std::optional<std::string> info_hash_key(const Text& text) {
  if (!is_info_hash(text)) return std::nullopt;
  std::string bytes;
  if (text.size() == kHexHashLength) {
    // Lower-casing lets 'A' and 'a' both give 10; is_info_hash has already ruled out any other
    // character.
    const auto nibble = [](char c) { return is_ascii_digit(c) ? c - '0' : lower_ascii(c) - 'a' + 10; };
    for (size_t i = 0; i < text.size(); i += 2) bytes += static_cast<char>(nibble(text[i]) << 4 | nibble(text[i + 1]));
    return bytes;
  }
  // Each base32 character carries five bits. The 32 characters give 160 bits, which come out as
  // exactly 20 bytes, and the mask drops older bits that are shifted up in `buffer`.
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    const unsigned value = is_ascii_letter(c) ? static_cast<unsigned>(lower_ascii(c) - 'a') : static_cast<unsigned>(c - '2' + 26);
    buffer = (buffer << 5) | value;
    bits += 5;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return bytes;
}
