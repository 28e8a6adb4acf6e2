#pragma once
// A request through WinINet: https pages (TLS and the system's certificate
// checks) and every page under the system's proxy settings, which only
// WinINet reads (automatic configuration included). It opens one internet
// handle per way of reaching the site, gives a named proxy's login when the
// proxy asks, and maps WinINet's certificate and proxy errors to outcomes of
// their own. WinINet reads the answer's head and undoes its chunks itself:
// the transport gives them back as the bytes of an answer (its status line
// and headers, without Transfer-Encoding, then the body as WinINet gives
// it), so that the fetch reads every answer by one rule. Its waits are
// bounded by the route's time limit as set when it sends.
#include <memory>

#include "search/fetch/fetch_limits.h"
#include "search/fetch/http_transport.h"
#include "search/fetch/http_request.h"

std::unique_ptr<HttpTransport> wininet_transport(const HttpRequest& request, const FetchRoute& route);
