#include "search/page/magnet_link.h"

#include <string_view>

#include "search/page/info_hash.h"
#include "text/ascii.h"
#include "text/characters.h"
#include "text/code_page.h"

namespace {

bool is_unreserved(char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

// The first `most` characters of a code page 936 text.
std::string_view first_characters(std::string_view text, std::size_t most) {
  std::size_t end = 0;
  for (std::size_t count = 0; end < text.size() && count < most; ++count) end = next_char(text, end);
  return text.substr(0, end);
}

}  // namespace

Text magnet_link(const Text& hash) { return "magnet:?xt=urn:btih:" + hash + "&xl"; }

Text link_value(const Text& text) {
  static const char kHex[] = "0123456789ABCDEF";
  const std::string utf8 = utf16_to_multibyte(kCodePageUtf8, gbk_to_utf16(text)).value_or(std::string());
  Text value;
  value.reserve(utf8.size() * 3);
  for (const char c : utf8) {
    if (is_unreserved(c)) {
      value += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      value += '%';
      value += kHex[byte >> 4];
      value += kHex[byte & 0xF];
    }
  }
  return value;
}

std::optional<Text> full_magnet_link(const Text& hash, const Text& title, const std::vector<Text>& trackers) {
  if (!is_info_hash(hash)) return std::nullopt;
  Text link = magnet_link(hash) + "&dn=" + link_value(Text(first_characters(title, kLinkTitleCharacters)));
  for (const Text& tracker : trackers) link += "&tr=" + link_value(tracker);
  return link;
}
