#pragma once
// One HTTP/1.0 GET through WinINet, the way the search site is asked, over
// TLS for an https address, within the fetch limits (search/fetch/fetch_limits.h).
#include <string>

#include "search/fetch/fetch_limits.h"
#include "search/fetch/fetch_result.h"
#include "search/fetch/fetch_watch.h"
#include "search/fetch/page_address.h"

// The answer to a GET of `target`, over TLS when it is secure, its body
// whatever the HTTP status, and how the exchange ended. The path's bytes
// (code page 936) reach the request line as they are. `route` says how the
// site is reached and how long and how much the fetch may take: connecting,
// every redirect and the answer's head share its time limit; after the head,
// less than 1 KB of the body within any span of it ends it as incomplete
// (search/fetch/fetch_deadlines.h); a body is read up to its body limit, and the
// connection is closed there. When `watch` stops, the connection is let go
// at once and the fetch ends as stopped; `watch` hears how much has come.
FetchResult http_get(const HttpTarget& target, const FetchRoute& route, const FetchWatch& watch);

// The same for an address as text ("http://host[:port]/path" or https),
// split by split_http_address (cut before its first '#'); an address that
// cannot be split is unreachable and reaches no server.
FetchResult http_get(const std::string& address, const FetchRoute& route = FetchRoute(),
                     const FetchWatch& watch = FetchWatch());
