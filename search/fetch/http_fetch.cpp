#include "search/fetch/http_fetch.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "search/fetch/bot_check.h"
#include "search/fetch/fetch_deadlines.h"
#include "search/fetch/http_answer.h"
#include "text/ascii.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMostRedirects = 10;
constexpr std::size_t kReadPiece = 1 << 20;

// A proxy that still wants a login once the one given (if any) was offered,
// or that refused it: it answers 407, or, to a wrong login, 401 of its own
// (tinyproxy does). The site's 401 came through the proxy: for an http page
// it carries the proxy's Via header, for an https one it came over TLS from
// inside the tunnel, where the proxy cannot answer.
bool proxy_refused(HttpTransport& transport, const HttpAnswer& answer, const ProxySetting& proxy, bool secure) {
  if (!transport.proxied()) return false;
  if (answer.status() == 407) return true;
  if (answer.status() != 401 || proxy.user.empty()) return false;
  return secure ? !transport.came_over_tls() : !answer.header("Via");
}

// Where a redirect points, for a status that redirects a GET and a Location
// that can be asked.
std::optional<HttpTarget> redirect_target(const HttpAnswer& answer, const HttpTarget& from) {
  const int status = answer.status();
  if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return std::nullopt;
  const std::optional<std::string> location = answer.header("Location");
  if (!location || location->empty()) return std::nullopt;
  return redirect_destination(from, *location);
}

// How the connection's end of a read is told to the answer.
enum class Read { kMore, kEnded, kTimedOut };

// Receives the next bytes into the answer, waiting until `deadline`.
Read read_into(HttpTransport& transport, HttpAnswer& answer, Clock::time_point deadline) {
  std::string_view piece;
  switch (transport.receive(piece, answer.wanted(kReadPiece), deadline)) {
    case HttpTransport::Received::kData:
      answer.take(piece);
      return Read::kMore;
    case HttpTransport::Received::kEnd:
      answer.connection_ended();
      return Read::kEnded;
    case HttpTransport::Received::kFailed:
      answer.given_up();
      return Read::kEnded;
    case HttpTransport::Received::kTimedOut:
      break;
  }
  return Read::kTimedOut;
}

FetchOutcome unreachable(const HttpTransport& transport) {
  return transport.proxied() ? FetchOutcome::kProxyUnreachable : FetchOutcome::kUnreachable;
}

// Nothing is sent for a proxy that was asked for wrongly (it is never gone
// around); kWhole otherwise.
FetchOutcome route_refusal(const FetchRoute& route) {
  return route.proxy.kind == ProxySetting::Kind::kUnusable ? FetchOutcome::kProxyUnusable : FetchOutcome::kWhole;
}

// Opens a connection for `request`, sends it and reads its answer's head
// into `answer`, all by the head's deadline: kWhole once an answer that is
// no proxy's refusal came (its status, if any, in `answer`); otherwise how
// the exchange failed.
FetchOutcome exchange_head(const HttpRequest& request, const FetchRoute& route, const FetchDeadlines& deadlines,
                           const OpenTransport& open, std::unique_ptr<HttpTransport>& transport, HttpAnswer& answer) {
  if (Clock::now() >= deadlines.head_deadline()) return FetchOutcome::kNoAnswer;
  transport = open(request, route);
  const FetchOutcome sent = transport->send(deadlines.head_deadline());
  if (sent != FetchOutcome::kWhole) return sent;
  while (!answer.head_read() && !answer.ended()) {
    if (read_into(*transport, answer, deadlines.head_deadline()) == Read::kTimedOut) return FetchOutcome::kNoAnswer;
  }
  // Closed or reset before a word.
  if (answer.ended() && answer.status() == 0 && answer.page().empty()) return unreachable(*transport);
  // An http request through a proxy: the proxy is the only thing connected
  // to, and one that answers no HTTP (a port that is no HTTP proxy, such as
  // a SOCKS one) is not a proxy that can be used.
  if (transport->proxied() && !request.target.secure && !answer.in_http()) return FetchOutcome::kProxyUnreachable;
  if (proxy_refused(*transport, answer, route.proxy, request.target.secure)) return FetchOutcome::kProxyRefused;
  return FetchOutcome::kWhole;
}

// Reads the body after its head: at least 1 KB within each span of the time
// limit, to where HTTP says it ends; how it ended.
FetchOutcome read_body(HttpTransport& transport, HttpAnswer& answer, FetchDeadlines& deadlines,
                       const FetchWatch& watch) {
  deadlines.head_came(Clock::now());
  watch.tell_arrived(0);
  while (!answer.ended()) {
    const Read read = read_into(transport, answer, deadlines.body_deadline());
    const Clock::time_point now = Clock::now();
    deadlines.body_grew(static_cast<std::size_t>(answer.body_bytes()), now);
    if (read == Read::kMore) watch.tell_arrived(static_cast<std::size_t>(answer.body_bytes()));
    // Too slow: less than 1 KB within a span of the time limit (a wait
    // that the way could not cut short may have run past it).
    if (read == Read::kTimedOut || (!answer.ended() && now >= deadlines.body_deadline())) {
      answer.given_up();
      break;
    }
  }
  switch (answer.end()) {
    case HttpAnswer::End::kWhole:
      return FetchOutcome::kWhole;
    case HttpAnswer::End::kIncomplete:
      break;
    case HttpAnswer::End::kUnknownCoding:
      return FetchOutcome::kUnreadableCoding;
  }
  return FetchOutcome::kIncomplete;
}

}  // namespace

FetchResult http_fetch(const HttpTarget& first_target, const FetchRoute& route, const FetchWatch& watch,
                       const OpenTransport& open) {
  FetchResult result;  // unreachable until the site answers
  result.outcome = route_refusal(route);
  if (result.outcome != FetchOutcome::kWhole) return result;
  HttpRequest request;
  request.target = first_target;
  FetchDeadlines deadlines(route.time_limit, Clock::now());
  for (int redirects = 0;; ++redirects) {
    result = FetchResult();
    // Connecting, every redirect and the head share one time limit.
    std::unique_ptr<HttpTransport> transport;
    HttpAnswer answer(route.body_limit);
    result.outcome = exchange_head(request, route, deadlines, open, transport, answer);
    if (result.outcome != FetchOutcome::kWhole) {
      if (result.outcome == FetchOutcome::kProxyRefused) result.http_status = answer.status();
      return result;
    }
    result.http_status = answer.status();
    if (const std::optional<std::string> mitigated = answer.header("cf-mitigated")) {
      if (is_challenge_header(*mitigated)) {
        result.outcome = FetchOutcome::kBotCheck;
        return result;
      }
    }
    if (redirects < kMostRedirects) {
      if (std::optional<HttpTarget> next = redirect_target(answer, request.target)) {
        // Nothing of a search that began over TLS is sent in clear.
        if (request.target.secure && !next->secure) {
          result.outcome = FetchOutcome::kInsecureRedirect;
          return result;
        }
        request.target = std::move(*next);
        continue;
      }
    }
    result.outcome = read_body(*transport, answer, deadlines, watch);
    result.body = std::move(answer.page());
    return result;
  }
}

std::optional<std::string> HttpReply::header(std::string_view name) const { return header_value(headers, name); }

HttpReply http_exchange(const HttpRequest& request, const FetchRoute& route,
                        const std::vector<std::string>& wanted_headers, const OpenTransport& open) {
  HttpReply reply;
  reply.outcome = route_refusal(route);
  if (reply.outcome != FetchOutcome::kWhole) return reply;
  FetchDeadlines deadlines(route.time_limit, Clock::now());
  std::unique_ptr<HttpTransport> transport;
  HttpAnswer answer(route.body_limit);
  reply.outcome = exchange_head(request, route, deadlines, open, transport, answer);
  if (reply.outcome != FetchOutcome::kWhole) return reply;
  reply.status = answer.status();
  for (const std::string& name : wanted_headers) {
    if (std::optional<std::string> value = answer.header(name)) reply.headers.emplace_back(name, std::move(*value));
  }
  reply.outcome = read_body(*transport, answer, deadlines, FetchWatch());
  reply.body = std::move(answer.page());
  return reply;
}
