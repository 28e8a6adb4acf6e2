#pragma once
// One connection for one HTTP request, as the fetch drives it
// (search/fetch/http_fetch.h): connect and send the request, then receive the
// answer's bytes as they come, each wait ending at its deadline. win32/ has
// two: a socket of the fetch's own for plain http, direct or through a named
// proxy, and WinINet for https and the system's proxy settings, which reads
// the answer's head and framing itself and gives them back as the bytes of
// an answer.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "search/fetch/fetch_limits.h"
#include "search/fetch/fetch_result.h"
#include "search/fetch/http_request.h"

class HttpTransport {
public:
  using Clock = std::chrono::steady_clock;
  virtual ~HttpTransport() = default;

  // Connects (to the site, or the proxy) and sends its request
  // (search/fetch/http_request.h: method, target, headers and body) by
  // `deadline`: kWhole once it is sent; otherwise how it failed (unreachable, no answer in time, proxy
  // unreachable, certificate invalid).
  virtual FetchOutcome send(Clock::time_point deadline) = 0;

  enum class Received { kData, kEnd, kFailed, kTimedOut };
  // Gives in `bytes` at most `most` bytes of the answer that have come (at
  // least one), waiting until `deadline` for some: kEnd once the connection
  // closed, kFailed once it broke. The bytes are the transport's own, good
  // until the next call.
  virtual Received receive(std::string_view& bytes, std::size_t most, Clock::time_point deadline) = 0;

  // Whether the request went through a proxy, the only thing connected to.
  virtual bool proxied() const = 0;
  // Whether the answer came over TLS from the site (through a proxy: from
  // inside the tunnel, so not the proxy's own).
  virtual bool came_over_tls() = 0;
};

// Opens the transport for `request` by `route`.
using OpenTransport = std::function<std::unique_ptr<HttpTransport>(const HttpRequest& request, const FetchRoute& route)>;
