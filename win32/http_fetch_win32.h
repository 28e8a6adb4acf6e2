#pragma once
// One HTTP/1.0 GET of a result page (search/fetch/http_fetch.h) over the
// transport that reaches it: plain http, direct or through a named proxy, on
// a socket of the program's own (win32/socket_transport_win32.h); https and
// the system's proxy settings through WinINet
// (win32/wininet_transport_win32.h).
#include <memory>
#include <string>

#include "search/fetch/fetch_limits.h"
#include "search/fetch/fetch_result.h"
#include "search/fetch/fetch_watch.h"
#include "search/fetch/http_request.h"
#include "search/fetch/http_transport.h"
#include "search/fetch/page_address.h"

FetchResult http_get(const HttpTarget& target, const FetchRoute& route, const FetchWatch& watch);

// The same for an address as text ("http://host[:port]/path" or https),
// split by split_http_address (cut before its first '#'); an address that
// cannot be split is unreachable and reaches no server.
FetchResult http_get(const std::string& address, const FetchRoute& route = FetchRoute(),
                     const FetchWatch& watch = FetchWatch());

// The transport that reaches `request`'s target by `route`, as http_get
// chooses it: an OpenTransport for the platform-free exchanges (a download
// client's among them).
std::unique_ptr<HttpTransport> open_http_transport(const HttpRequest& request, const FetchRoute& route);
