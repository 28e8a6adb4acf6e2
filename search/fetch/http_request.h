#pragma once
// The request the program sends: a method and its target, HTTP/1.0 asking
// for gzip and deflate, with the agent text and "Accept: */*". A page of a
// search site is a GET as the site has always been asked; a download client
// is asked with a POST, headers of its own and a body. Through a named proxy
// the request line names the whole address, the answer comes from the site
// (never from the proxy's cache) and the proxy's login goes with it.
#include <string>
#include <utility>
#include <vector>

#include "search/fetch/page_address.h"
#include "search/fetch/proxy_setting.h"

// The User-Agent both ways of fetching send: the one the search site has
// always seen from this program.
inline constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// The headers every request carries besides the request line, Host and a
// proxy's, each line ending in CR LF.
inline constexpr char kRequestHeaders[] = "Accept: */*\r\nAccept-Encoding: gzip, deflate\r\n";

struct HttpRequest {
  HttpTarget target;
  std::string method = "GET";
  // Further headers, after Host (and a proxy's), in order. A name or value
  // that holds a CR or LF byte is left out: nothing an answer gave (a
  // cookie, a session id) can add a header of its own.
  std::vector<std::pair<std::string, std::string>> headers;
  // With a body: its type, and the body itself, sent with its length. A
  // GET without a body goes as a page's request always has.
  std::string content_type;
  std::string body;

  // Whether the request carries a body (and so its length): any method but GET.
  bool has_body() const { return method != "GET" || !body.empty(); }
};

// "host" or "host:port" as the Host header and a proxy's request line write
// it (an IPv6 address in brackets; port 80 left out).
std::string host_header(const HttpTarget& target);

// The request's further headers and, with a body, its Content-Type, each
// line ending in CR LF, as both transports send them after their own (each
// adds the body's length as its way needs).
std::string request_further_headers(const HttpRequest& request);

// The whole request as it goes on a connection of the program's own, to the
// site or, for `proxy` named, to the proxy: head, blank line and body.
std::string http_request_text(const HttpRequest& request, const ProxySetting& proxy);
// The same for a GET of `target`.
std::string http_request_text(const HttpTarget& target, const ProxySetting& proxy);

// "Basic " and the login in base64, as an Authorization header's value
// (RFC 7617); `user` and `password` go as the bytes given.
std::string basic_credentials(const std::string& user, const std::string& password);
