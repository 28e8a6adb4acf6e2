#pragma once
// The address of a result page: built from the site's origin, the keyword and
// the page number, and split again into what an HTTP request needs. The
// program builds the address itself, so it splits it by its own rule rather
// than by a URL parser that may count characters of the system's code page.
#include <cstdint>
#include <optional>

#include "text/text.h"

// Where the keyword and the page number go in a result page's path.
constexpr char kKeywordPlaceholder[] = "{keyword}";
constexpr char kPagePlaceholder[] = "{page}";
// The search site's own scheme: /search/abc_ctime_2.html.
constexpr char kBuiltInPagePath[] = "/search/{keyword}_ctime_{page}.html";

// The path of a result page: `path_template` with the escaped keyword for
// {keyword} and the page number in decimal (with its sign) for {page}. In the
// keyword a space, '#', '?', '%' and control bytes (below 0x20, and 0x7F) are
// written as %XX, so the path reaches the site whole; in a query (after a '?'
// of the template) '&', '+' and '=' too, so the keyword stays one value. Every
// other byte, the code page 936 bytes of Chinese included, goes as it is.
// With `utf8_keyword`, the keyword goes as its UTF-8 bytes, each byte above
// 0x7F written as %XX too (a site that reads its addresses as UTF-8).
Text search_page_path(const Text& path_template, const Text& keyword, std::int32_t page, bool utf8_keyword = false);

// origin + the path of the result page.
Text search_page_address(const Text& origin, const Text& path_template, const Text& keyword, std::int32_t page);
// The same with the built-in path: origin + "/search/" + keyword + "_ctime_" + page + ".html".
Text search_page_address(const Text& origin, const Text& keyword, std::int32_t page);

// The keyword as it goes into the path, and into a query (see above).
Text escape_path_bytes(const Text& keyword);
Text escape_query_bytes(const Text& keyword);

// A path the site gave (a redirect's Location) as it goes into the request
// line: spaces and control bytes written as %XX, so that it stays one word
// of the line; every other byte as it is.
Text escape_request_path(const Text& path);

struct HttpTarget {
  bool secure = false;     // https
  Text host;               // a name, an IPv4 address or an IPv6 address without its brackets
  std::uint16_t port = 80; // 443 for https when none is given
  Text path;               // from the first '/' after the host; "/" when there is none
};

// Splits "http://host[:port]/path" or "https://...": the scheme (either case),
// then the host and optional port up to the first '/', then the path as it
// stands. Anything after a '#' is dropped (a fragment is never sent). Nothing
// for another scheme, an empty host or a port outside 1 to 65535.
std::optional<HttpTarget> split_http_address(const Text& address);

// Where a redirect's Location leads from `from`, read as a browser reads it:
// an address of its own only when a scheme stands before the first '/', '?'
// or '#' ("http://x/a", "https://x"); "//host/path" on the same scheme; a
// path on the same site ("/go?to=http://x"); the same path with another
// query ("?page=2"); or a path beside the current one ("page2.html"). The
// site's text goes through escape_request_path; a fragment is dropped.
// Nothing for another scheme, or an address that cannot be asked.
std::optional<HttpTarget> redirect_destination(const HttpTarget& from, const Text& location);
