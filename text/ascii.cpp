/*
 * Splits a list at any of several separator bytes into views of its pieces, which point into the
 * caller's text.
 */
#include "text/ascii.h"

std::vector<std::string_view> split_ascii(std::string_view list, std::string_view separators) {
  std::vector<std::string_view> pieces;
  while (!list.empty()) {
    const std::size_t end = list.find_first_of(separators);
    pieces.push_back(list.substr(0, end));
    // Drops the piece and its separator, or everything when none is left; so "a,b," gives "a" and
    // "b", with no empty piece after.
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
  }
  return pieces;
}
