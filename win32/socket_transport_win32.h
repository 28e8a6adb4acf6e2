#pragma once
// Plain http on a socket of the fetch's own, directly or through a named
// HTTP proxy. Every wait (for the name, the connection, sending and each
// piece of the answer) ends at its deadline. A name with several addresses
// (IPv6 and IPv4, or several of one family) is tried as browsers do
// (search/fetch/connect_attempts.h), the first connection taken and the
// others closed.
#include <memory>

#include "search/fetch/http_transport.h"
#include "search/fetch/http_request.h"
#include "search/fetch/proxy_setting.h"

// `proxy`: direct, or a named proxy (whose login goes with the request).
std::unique_ptr<HttpTransport> socket_transport(const HttpRequest& request, const ProxySetting& proxy);
