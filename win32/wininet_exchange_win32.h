#pragma once
// A request through WinINet: https pages (TLS and the system's certificate
// checks) and every page under the system's proxy settings, which only
// WinINet reads (automatic configuration included). It opens one internet
// handle per way of reaching the site, gives a named proxy's login when the
// proxy asks, and maps WinINet's certificate and proxy errors to outcomes of
// their own. Its waits are bounded by the time limit as set when it sends;
// a stop closes its request, which ends a blocked wait on Windows (under
// Wine the wait runs to its limit, and the search hands nothing over
// meanwhile).
#include <memory>

#include "search/fetch/fetch_limits.h"
#include "search/fetch/fetch_watch.h"
#include "search/fetch/page_address.h"
#include "search/fetch/proxy_setting.h"
#include "win32/http_exchange_win32.h"

// Every wait of it is limited to the route's time limit.
std::unique_ptr<HttpExchange> wininet_exchange(const HttpTarget& target, const FetchRoute& route,
                                               const FetchWatch& watch);
