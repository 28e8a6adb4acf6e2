#pragma once
// A plain http request on a socket of the fetch's own, directly or through a
// named HTTP proxy. Every wait (for the name, the connection, the head and
// each piece of the body) ends at its deadline or the moment the search is
// overtaken, and an overtaken search closes its connection at once: WinINet
// cannot promise either (under Wine a blocked read outlives a closed handle).
#include <memory>

#include "search/fetch/fetch_watch.h"
#include "search/fetch/page_address.h"
#include "search/fetch/proxy_setting.h"
#include "win32/http_exchange_win32.h"

// `proxy`: direct, or a named proxy (whose login goes with the request).
std::unique_ptr<HttpExchange> socket_exchange(const HttpTarget& target, const ProxySetting& proxy,
                                              const FetchWatch& watch);
