#pragma once
// Plain http on a socket of the fetch's own, directly or through a named
// HTTP proxy. Every wait (for the name, the connection, sending and each
// piece of the answer) ends at its deadline. A name with several addresses
// (IPv6 and IPv4, or several of one family) is tried as browsers do: in the
// order the lookup gives them, the next attempt started 250 ms after the
// last while none has connected (at once when one fails), the first
// connection taken and the others closed.
#include <chrono>
#include <memory>

#include "search/fetch/http_transport.h"
#include "search/fetch/page_address.h"
#include "search/fetch/proxy_setting.h"

constexpr std::chrono::milliseconds kNextAttemptDelay{250};

// `proxy`: direct, or a named proxy (whose login goes with the request).
std::unique_ptr<HttpTransport> socket_transport(const HttpTarget& target, const ProxySetting& proxy);
