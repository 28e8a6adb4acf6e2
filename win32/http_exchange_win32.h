#pragma once
// One HTTP request and its answer, as the fetch drives it: send the request
// and wait for the answer's head, then read the body piece by piece. Two
// ways stand behind it (win32/socket_exchange_win32.h for plain http, direct
// or through a named proxy; win32/wininet_exchange_win32.h for https and the
// system's proxy settings); the fetch's rules (time limits, redirects, the
// size limit, what each failure is called) are the same for both
// (win32/http_fetch_win32.cpp).
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "search/fetch/fetch_result.h"

// The User-Agent both ways send: the one the search site has always seen
// from this program.
inline constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

class HttpExchange {
public:
  using Clock = std::chrono::steady_clock;
  virtual ~HttpExchange() = default;

  // Connects, sends the request and waits for the answer's head until
  // `deadline`: kWhole once the head came; otherwise how it failed (no
  // answer in time, unreachable, stopped, a proxy or certificate fault).
  virtual FetchOutcome send(Clock::time_point deadline) = 0;
  // The answer's status code; 0 for an answer without one.
  virtual int status() = 0;
  // The first header of that name (any case) in the answer's head.
  virtual std::optional<std::string> header(const char* name) = 0;
  // Whether the answer came in HTTP: a status line and headers.
  virtual bool answered_in_http() = 0;
  // Whether the request went through a proxy, the only thing connected to.
  virtual bool proxied() const = 0;
  // Whether the answer came over TLS from the site (through a proxy: from
  // inside the tunnel, so not the proxy's own).
  virtual bool came_over_tls() = 0;

  enum class Read { kData, kEnd, kFailed, kTimedOut, kStopped };
  // Appends at most `most` bytes of the body that have come, waiting until
  // `deadline` for some (the WinINet way waits as long as the time limit set
  // when it sent, at most).
  virtual Read read(std::string& body, std::size_t most, Clock::time_point deadline) = 0;
};
