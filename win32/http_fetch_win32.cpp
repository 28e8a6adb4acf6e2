#include "win32/http_fetch_win32.h"

#include <memory>
#include <optional>

#include "search/fetch/http_fetch.h"
#include "search/fetch/proxy_setting.h"
#include "win32/socket_transport_win32.h"
#include "win32/wininet_transport_win32.h"

// Plain http, direct or through a named proxy, goes on a socket of the
// fetch's own, whose every wait it bounds. https and the system's proxy
// settings need WinINet.
std::unique_ptr<HttpTransport> open_http_transport(const HttpRequest& request, const FetchRoute& route) {
  if (!request.target.secure && route.proxy.kind != ProxySetting::Kind::kSystem) {
    return socket_transport(request, route.proxy);
  }
  return wininet_transport(request, route);
}

FetchResult http_get(const HttpTarget& target, const FetchRoute& route, const FetchWatch& watch) {
  return http_fetch(target, route, watch, open_http_transport);
}

FetchResult http_get(const std::string& address, const FetchRoute& route, const FetchWatch& watch) {
  const std::optional<HttpTarget> target = split_http_address(address);
  if (!target) return FetchResult();  // unreachable
  return http_get(*target, route, watch);
}
