#pragma once
// One HTTP/1.0 GET through WinINet, the way the search site is asked, over
// TLS for an https address, within the fetch limits (search/fetch_limits.h).
#include <string>

#include "search/fetch_result.h"

// The answer to a GET of `address` ("http://host[:port]/path" or https), its
// body whatever the HTTP status, and how the exchange ended. The address is
// cut before its first '#'; its path's bytes (code page 936) reach the
// request line as they are. Connecting, sending and each wait for more of
// the answer are limited by the fetch time limit; a body is read up to the
// body limit, and the connection is closed there.
FetchResult http_get(const std::string& address);
