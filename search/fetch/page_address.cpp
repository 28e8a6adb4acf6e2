#include "search/fetch/page_address.h"

#include <string>

#include "search/fetch/host_port.h"
#include "text/ascii.h"
#include "text/characters.h"
#include "text/code_page.h"
#include "text/percent_escape.h"
#include "text/placeholders.h"

namespace {

// Which bytes are escaped where. Byte by byte is safe for code page 936: the
// second byte of a double-byte character is 0x40 or above and never 0x7F, so
// it is never one of the bytes picked here.
// In the path: what would end or cut it (a space, '#', '?'), '%' itself and
// control bytes.
bool escaped_in_path(unsigned char c) { return c < 0x20 || c == 0x7F || c == ' ' || c == '#' || c == '?' || c == '%'; }
// In a query, what would also split the value from the next one.
bool escaped_in_query(unsigned char c) { return escaped_in_path(c) || c == '&' || c == '+' || c == '='; }
// The same for a keyword sent as UTF-8: every byte that is not ASCII too.
bool escaped_in_utf8_path(unsigned char c) { return escaped_in_path(c) || c >= 0x80; }
bool escaped_in_utf8_query(unsigned char c) { return escaped_in_query(c) || c >= 0x80; }
// In a path the site gave: what would end its word of the request line.
bool escaped_in_request_line(unsigned char c) { return c <= 0x20 || c == 0x7F; }

}  // namespace

Text escape_path_bytes(const Text& keyword) { return percent_escaped(keyword, escaped_in_path); }

Text escape_query_bytes(const Text& keyword) { return percent_escaped(keyword, escaped_in_query); }

Text escape_request_path(const Text& path) { return percent_escaped(path, escaped_in_request_line); }

Text search_page_path(const Text& path_template, const Text& keyword_text, std::int32_t page, bool utf8_keyword) {
  const Text keyword = utf8_keyword ? gbk_to_utf8(keyword_text) : keyword_text;
  const size_t query = find_char(path_template, '?');
  return fill_placeholders(path_template, {kKeywordPlaceholder, kPagePlaceholder},
                           [&](Text& path, size_t which, size_t at) {
                             if (which == 1) {
                               path += std::to_string(page);
                               return;
                             }
                             const bool in_query = query != Text::npos && at > query;
                             if (utf8_keyword) {
                               path += percent_escaped(keyword, in_query ? escaped_in_utf8_query : escaped_in_utf8_path);
                             } else {
                               path += in_query ? escape_query_bytes(keyword) : escape_path_bytes(keyword);
                             }
                           });
}

Text search_page_address(const Text& origin, const Text& path_template, const Text& keyword, std::int32_t page) {
  return origin + search_page_path(path_template, keyword, page);
}

Text search_page_address(const Text& origin, const Text& keyword, std::int32_t page) {
  return search_page_address(origin, kBuiltInPagePath, keyword, page);
}

std::optional<HttpTarget> split_http_address(const Text& whole) {
  const Text address = whole.substr(0, whole.find('#'));
  const size_t separator = address.find("://");
  if (separator == Text::npos) return std::nullopt;
  HttpTarget target;
  const Text scheme = lower_ascii(address.substr(0, separator));
  if (scheme == "https") {
    target.secure = true;
    target.port = 443;
  } else if (scheme != "http") {
    return std::nullopt;
  }
  // The origin is ASCII (the settings allow nothing else in a host), so the
  // first '/' after it is where the path starts, whatever bytes follow.
  const size_t authority_start = separator + 3;
  const size_t path_start = address.find('/', authority_start);
  const Text authority = address.substr(authority_start, path_start == Text::npos ? Text::npos : path_start - authority_start);
  target.path = path_start == Text::npos ? Text("/") : address.substr(path_start);
  Text host = authority;
  const size_t bracket = authority.rfind(']');
  const size_t colon = authority.rfind(':');
  if (colon != Text::npos && (bracket == Text::npos || colon > bracket)) {
    const auto port = port_value(authority.substr(colon + 1));
    if (!port) return std::nullopt;
    target.port = *port;
    host = authority.substr(0, colon);
  }
  target.host = without_brackets(host);
  if (target.host.empty()) return std::nullopt;
  return target;
}

namespace {

// Whether `text` up to `end` is a URL scheme: a letter, then letters, digits, '+', '-' or '.'.
bool is_scheme(const Text& text, size_t end) {
  if (end == 0 || !is_ascii_letter(text[0])) return false;
  for (size_t i = 1; i < end; ++i) {
    const char c = text[i];
    if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

std::optional<HttpTarget> redirect_destination(const HttpTarget& from, const Text& location) {
  const Text to = escape_request_path(location.substr(0, location.find('#')));
  const size_t colon = to.find(':');
  if (colon != Text::npos && colon < to.find_first_of("/?") && is_scheme(to, colon)) return split_http_address(to);
  if (to.compare(0, 2, "//") == 0) return split_http_address((from.secure ? "https:" : "http:") + to);
  HttpTarget next = from;
  const Text current_path = from.path.substr(0, from.path.find('?'));
  if (to.empty()) return next;
  if (to[0] == '/') {
    next.path = to;
  } else if (to[0] == '?') {
    next.path = current_path + to;
  } else {
    next.path = current_path.substr(0, current_path.rfind('/') + 1) + to;
  }
  return next;
}
