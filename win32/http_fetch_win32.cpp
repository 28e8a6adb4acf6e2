#include "win32/http_fetch_win32.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "search/fetch/bot_check.h"
#include "search/fetch/fetch_deadlines.h"
#include "search/fetch/fetch_limits.h"
#include "search/fetch/page_address.h"
#include "search/fetch/proxy_setting.h"
#include "win32/http_exchange_win32.h"
#include "win32/socket_exchange_win32.h"
#include "win32/wininet_exchange_win32.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMostRedirects = 10;
constexpr size_t kReadPiece = 1 << 20;
// Room made for the announced length before any of the body came: a
// plausible page's worth at most; a larger body grows with what arrives, so
// a site that announces 200 MB and sends 10 KB does not cost 200 MB.
constexpr size_t kMostReservedAhead = 4 << 20;

// Plain http, direct or through a named proxy, goes on a socket of the
// fetch's own, whose every wait it bounds and which a stop closes at once.
// https and the system's proxy settings need WinINet.
std::unique_ptr<HttpExchange> open_exchange(const HttpTarget& target, const FetchRoute& route,
                                            const FetchWatch& watch) {
  if (!target.secure && route.proxy.kind != ProxySetting::Kind::kSystem) {
    return socket_exchange(target, route.proxy, watch);
  }
  return wininet_exchange(target, route, watch);
}

// Content-Length as the site wrote it, which may exceed what a size holds.
std::optional<std::uint64_t> announced_length(HttpExchange& exchange) {
  const std::optional<std::string> text = exchange.header("Content-Length");
  if (!text) return std::nullopt;
  std::uint64_t value = 0;
  bool any = false;
  for (const char c : *text) {
    if (c == ' ') continue;
    if (c < '0' || c > '9' || value > (UINT64_MAX - 9) / 10) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    any = true;
  }
  return any ? std::optional<std::uint64_t>(value) : std::nullopt;
}

// A proxy that still wants a login once the one given (if any) was offered,
// or that refused it: it answers 407, or, to a wrong login, 401 of its own
// (tinyproxy does). The site's 401 came through the proxy: for an http page
// it carries the proxy's Via header, for an https one it came over TLS from
// inside the tunnel, where the proxy cannot answer.
bool proxy_refused(HttpExchange& exchange, int status, const ProxySetting& proxy, bool secure) {
  if (!exchange.proxied()) return false;
  if (status == 407) return true;
  if (status != 401 || proxy.user.empty()) return false;
  return secure ? !exchange.came_over_tls() : !exchange.header("Via");
}

// Where a redirect points, for a status that redirects a GET and a Location
// that can be asked.
std::optional<HttpTarget> redirect_target(HttpExchange& exchange, int status, const HttpTarget& from) {
  if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return std::nullopt;
  const std::optional<std::string> location = exchange.header("Location");
  if (!location || location->empty()) return std::nullopt;
  return redirect_destination(from, *location);
}

enum class BodyEnd { kEnd, kShort, kStopped };

// Reads the body up to `limit` bytes while it keeps coming (deadlines);
// past the limit one more byte is asked, to tell a body of exactly the limit
// from a longer one.
BodyEnd read_body(HttpExchange& exchange, std::string& body, size_t limit, std::optional<std::uint64_t> announced,
                  FetchDeadlines& deadlines, const FetchWatch& watch) {
  for (;;) {
    const size_t used = body.size();
    // A body as long as it was announced is usually whole: what more may
    // come is read aside rather than room made for it first.
    const bool as_announced = announced && used >= *announced && body.capacity() == used;
    std::string aside;
    std::string& into = used >= limit || as_announced ? aside : body;
    size_t most = used >= limit ? 1 : std::min(kReadPiece, limit - used);
    // Up to the announced end, no further: room is made for the page as it
    // was announced, not for a piece past it.
    if (announced && used < *announced) most = static_cast<size_t>(std::min<std::uint64_t>(most, *announced - used));
    if (&into == &body && body.capacity() - used < most) {
      body.reserve(next_body_capacity(body.capacity(), used + most, announced, limit));
    }
    switch (exchange.read(into, most, deadlines.body_deadline())) {
      case HttpExchange::Read::kData:
        break;
      case HttpExchange::Read::kEnd:
        return BodyEnd::kEnd;
      case HttpExchange::Read::kFailed:
      case HttpExchange::Read::kTimedOut:
        return BodyEnd::kShort;
      case HttpExchange::Read::kStopped:
        return BodyEnd::kStopped;
    }
    if (used >= limit) return BodyEnd::kShort;  // there was more: cut at the limit
    if (&into == &aside) body += aside;
    const Clock::time_point now = Clock::now();
    deadlines.body_grew(body.size(), now);
    watch.tell_arrived(body.size());
    // A wait that the way could not cut short may have run past the pace.
    if (now >= deadlines.body_deadline()) return BodyEnd::kShort;
  }
}

}  // namespace

FetchResult http_get(const std::string& address, const FetchRoute& route, const FetchWatch& watch) {
  const std::optional<HttpTarget> target = split_http_address(address);
  if (!target) return FetchResult();  // unreachable
  return http_get(*target, route, watch);
}

FetchResult http_get(const HttpTarget& first_target, const FetchRoute& route, const FetchWatch& watch) {
  FetchResult result;  // unreachable until the site answers
  std::optional<HttpTarget> target = first_target;
  const ProxySetting& proxy = route.proxy;
  // A proxy asked for wrongly is never gone around: nothing is sent at all.
  if (proxy.kind == ProxySetting::Kind::kUnusable) {
    result.outcome = FetchOutcome::kProxyUnusable;
    return result;
  }
  FetchDeadlines deadlines(route.time_limit, Clock::now());
  for (int redirects = 0;; ++redirects) {
    result = FetchResult();
    if (watch.stopped()) {
      result.outcome = FetchOutcome::kStopped;
      return result;
    }
    // Connecting, every redirect and the head share one time limit.
    if (Clock::now() >= deadlines.head_deadline()) {
      result.outcome = FetchOutcome::kNoAnswer;
      return result;
    }
    const std::unique_ptr<HttpExchange> exchange = open_exchange(*target, route, watch);
    result.outcome = exchange->send(deadlines.head_deadline());
    if (result.outcome != FetchOutcome::kWhole) return result;
    result.http_status = exchange->status();
    if (proxy_refused(*exchange, result.http_status, proxy, target->secure)) {
      result.outcome = FetchOutcome::kProxyRefused;
      return result;
    }
    if (const std::optional<std::string> mitigated = exchange->header("cf-mitigated")) {
      if (is_challenge_header(*mitigated)) {
        result.outcome = FetchOutcome::kBotCheck;
        return result;
      }
    }
    if (redirects < kMostRedirects) {
      if (std::optional<HttpTarget> next = redirect_target(*exchange, result.http_status, *target)) {
        // Nothing of a search that began over TLS is sent in clear.
        if (target->secure && !next->secure) {
          result.outcome = FetchOutcome::kInsecureRedirect;
          return result;
        }
        target = std::move(next);
        continue;
      }
    }

    deadlines.head_came(Clock::now());
    watch.tell_arrived(0);
    const size_t limit = route.body_limit;
    const std::optional<std::uint64_t> announced = announced_length(*exchange);
    // Room for the announced length, when there is one, saves regrowing a large body.
    if (announced) {
      result.body.reserve(static_cast<size_t>(std::min<std::uint64_t>(*announced, std::min(limit, kMostReservedAhead))));
    }
    const BodyEnd end = read_body(*exchange, result.body, limit, announced, deadlines, watch);
    if (end == BodyEnd::kStopped) {
      result.body.clear();
      result.outcome = FetchOutcome::kStopped;
      return result;
    }
    // An http page through a proxy: the proxy is the only thing connected
    // to, and one that closes without a word or answers no HTTP (a port that
    // is no HTTP proxy, such as a SOCKS one) is not a proxy that can be used.
    if (exchange->proxied() && !target->secure && !exchange->answered_in_http()) {
      result.body.clear();
      result.outcome = FetchOutcome::kProxyUnreachable;
      return result;
    }
    // A connection closed before any answer: Wine then reports an answer
    // without a status line and without a body.
    if (result.http_status == 0 && result.body.empty()) {
      result.outcome = FetchOutcome::kUnreachable;
      return result;
    }
    const bool short_of_announced = announced && result.body.size() < *announced;
    result.outcome = (end != BodyEnd::kEnd || short_of_announced) ? FetchOutcome::kIncomplete : FetchOutcome::kWhole;
    return result;
  }
}
