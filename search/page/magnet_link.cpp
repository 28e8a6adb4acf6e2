/*
 * Builds magnet links from an info-hash: the bare link, and a full one whose title and tracker
 * values are percent-escaped UTF-8, so none can end its parameter.
 */
#include "search/page/magnet_link.h"

#include <string_view>

#include "search/page/info_hash.h"
#include "text/ascii.h"
#include "text/characters.h"
#include "text/code_page.h"
#include "text/percent_escape.h"

namespace {

// Every byte but the unreserved ones: A-Z, a-z, 0-9, '-', '.', '_' and '~'.
bool escaped_in_value(unsigned char byte) {
  const char c = static_cast<char>(byte);
  return !(is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '.' || c == '_' || c == '~');
}

// The first `most` characters of a code page 936 text.
std::string_view first_characters(std::string_view text, std::size_t most) {
  std::size_t end = 0;
  // Counts whole characters with next_char, so the cut never splits a two-byte character. A title
  // shorter than `most` comes back whole.
  for (std::size_t count = 0; end < text.size() && count < most; ++count) end = next_char(text, end);
  return text.substr(0, end);
}

}  // namespace

Text magnet_link(const Text& hash) { return "magnet:?xt=urn:btih:" + hash + "&xl"; }

Text link_value(const Text& text) {
  return percent_escaped(gbk_to_utf8(text), escaped_in_value);
}

std::optional<Text> full_magnet_link(const Text& hash, const Text& title, const std::vector<Text>& trackers) {
  // The check belongs here because magnet_link inserts the hash with no escaping.
  if (!is_info_hash(hash)) return std::nullopt;
  Text link = magnet_link(hash) + "&dn=" + link_value(Text(first_characters(title, kLinkTitleCharacters)));
  for (const Text& tracker : trackers) link += "&tr=" + link_value(tracker);
  return link;
}
