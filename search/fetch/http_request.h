#pragma once
// The request the program sends for a page: an HTTP/1.0 GET, as the search
// site has always been asked, with the agent text, "Accept: */*" and
// "Accept-Encoding: gzip, deflate". Through a named proxy the request line
// names the whole address, the page comes from the site (never from the
// proxy's cache) and the proxy's login goes with it.
#include <string>

#include "search/fetch/page_address.h"
#include "search/fetch/proxy_setting.h"

// The User-Agent both ways of fetching send: the one the search site has
// always seen from this program.
inline constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// The headers every request carries besides the request line, Host and a
// proxy's, each line ending in CR LF.
inline constexpr char kRequestHeaders[] = "Accept: */*\r\nAccept-Encoding: gzip, deflate\r\n";

// "host" or "host:port" as the Host header and a proxy's request line write
// it (an IPv6 address in brackets; port 80 left out).
std::string host_header(const HttpTarget& target);

// The whole request as it goes on a connection of the program's own, to the
// site or, for `proxy` named, to the proxy: head and blank line.
std::string http_request_text(const HttpTarget& target, const ProxySetting& proxy);
