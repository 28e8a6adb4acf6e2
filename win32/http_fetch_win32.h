#pragma once
// One HTTP/1.0 GET through WinINet, the way the search site is asked, over
// TLS for an https address, within the fetch limits (search/fetch_limits.h).
#include <string>

#include "search/fetch_result.h"
#include "search/fetch_watch.h"

// The answer to a GET of `address` ("http://host[:port]/path" or https), its
// body whatever the HTTP status, and how the exchange ended. The address is
// cut before its first '#'; its path's bytes (code page 936) reach the
// request line as they are. Connecting, every redirect and the answer's head
// share the fetch time limit; after the head, less than 1 KB of the body
// within any span of the time limit ends it as incomplete
// (search/fetch_deadlines.h); a body is read up to the body limit, and the
// connection is closed there. When `watch` stops, the connection is let go
// at once and the fetch ends as stopped; `watch` hears how much has come.
FetchResult http_get(const std::string& address, const FetchWatch& watch);
FetchResult http_get(const std::string& address);
