/*
 * Sends a plain HTTP request over a socket and hands back the answer's bytes as they arrive. send
 * resolves the site's name, or the proxy's, through look_up_name, then starts connection attempts
 * to the addresses at the times ConnectAttempts sets. It keeps the first attempt that connects as
 * connection_ and writes the whole request text on it. Sockets are non-blocking through
 * WSAEventSelect, so send and recv may report WSAEWOULDBLOCK; the code then waits on the attempt's
 * event and retries. Every wait is bounded by the caller's deadline. receive needs a prior
 * successful send and fails without a connection.
 */
#include "win32/socket_transport_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "search/fetch/connect_attempts.h"
#include "search/fetch/host_port.h"
#include "search/fetch/http_request.h"
#include "win32/name_lookup_win32.h"
#include "win32/socket_handles_win32.h"

// The local static's initialization runs WSAStartup once, even when several threads call at the
// same time.
bool winsock_started() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadPiece = 256 * 1024;

// Milliseconds left until `deadline`, rounded up, for a wait call.
DWORD milliseconds_until(Clock::time_point deadline) {
  // Rounding up gives 2 ms for 1.5 ms left, so a wait never ends just short of the deadline. A
  // deadline already past gives 0, and the one-day cap keeps the value a finite DWORD.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<DWORD>(std::clamp<long long>(left, 0, 24LL * 3600 * 1000));
}

// One connection attempt: its socket, non-blocking, and the event that
// tells when it connected or failed.
struct Attempt {
  UniqueSocket socket;
  UniqueNetworkEvent event;
};

// kPending means the connect goes on in the background, and attempt.event signals FD_CONNECT when
// it ends.
enum class Started { kFailed, kPending, kConnected };

// Starts connecting to `address`.
Started start_attempt(const ResolvedAddress& address, Attempt& attempt) {
  attempt.socket = UniqueSocket(::socket(address.family, address.socket_type, address.protocol));
  attempt.event = UniqueNetworkEvent(WSACreateEvent());
  if (!attempt.socket || !attempt.event) return Started::kFailed;
  // Also makes the socket non-blocking.
  if (WSAEventSelect(attempt.socket.get(), attempt.event.get(), FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE) != 0) {
    return Started::kFailed;
  }
  const auto* where = reinterpret_cast<const sockaddr*>(address.address.data());
  // The address bytes are read back as the sockaddr that getaddrinfo gave, with their stored
  // length.
  if (connect(attempt.socket.get(), where, static_cast<int>(address.address.size())) == 0) return Started::kConnected;
  return WSAGetLastError() == WSAEWOULDBLOCK ? Started::kPending : Started::kFailed;
}

class SocketTransport : public HttpTransport {
public:
  // The request and the proxy are copied, so the transport does not rely on the caller's objects
  // lasting.
  SocketTransport(const HttpRequest& request, const ProxySetting& proxy)
      : request_(request), proxy_(proxy), buffer_(kReadPiece) {}

  FetchOutcome send(Clock::time_point deadline) override {
    if (!winsock_started()) return unreachable();
    const FetchOutcome connected = connect_by_name(deadline);
    if (connected != FetchOutcome::kWhole) return connected;
    const std::string request = http_request_text(request_, proxy_);
    for (std::size_t sent = 0; sent < request.size();) {
      const int n = ::send(connection_.socket.get(), request.data() + sent, static_cast<int>(request.size() - sent), 0);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        continue;
      }
      if (WSAGetLastError() != WSAEWOULDBLOCK) return unreachable();
      // A connection that stays unwritable until the deadline counts as no answer.
      if (!wait(deadline)) return FetchOutcome::kNoAnswer;
    }
    // The answer is left to receive; send ends once every byte of the request is written.
    return FetchOutcome::kWhole;
  }

  Received receive(std::string_view& bytes, std::size_t most, Clock::time_point deadline) override {
    if (!connection_.socket) return Received::kFailed;
    // For example, most = 1,000,000 asks for 262,144 bytes. most = 0 still asks for one, so a 0
    // from recv always means the connection closed.
    const int asked = static_cast<int>(std::clamp<std::size_t>(most, 1, buffer_.size()));
    for (;;) {
      const int n = recv(connection_.socket.get(), buffer_.data(), asked, 0);
      if (n > 0) {
        // bytes points into buffer_ and holds only until the next receive.
        bytes = std::string_view(buffer_.data(), static_cast<std::size_t>(n));
        return Received::kData;
      }
      if (n == 0) return Received::kEnd;
      if (WSAGetLastError() != WSAEWOULDBLOCK) return Received::kFailed;
      if (!wait(deadline)) return Received::kTimedOut;
    }
  }

  bool proxied() const override { return proxy_.kind == ProxySetting::Kind::kNamed; }
  bool came_over_tls() override { return false; }

private:
  // Waits for the connection's next event; false once the deadline passed.
  bool wait(Clock::time_point deadline) {
    for (;;) {
      if (Clock::now() >= deadline) return false;
      const DWORD woke = WaitForSingleObject(connection_.event.get(), milliseconds_until(deadline));
      if (woke == WAIT_OBJECT_0) {
        WSANETWORKEVENTS events{};
        // Enumerating resets the event, so the next wait blocks until something new happens. The
        // events themselves are not used, since the caller simply retries its send or recv.
        WSAEnumNetworkEvents(connection_.socket.get(), connection_.event.get(), &events);
        return true;
      }
      if (woke != WAIT_TIMEOUT) return false;
    }
  }

  FetchOutcome unreachable() const {
    return proxied() ? FetchOutcome::kProxyUnreachable : FetchOutcome::kUnreachable;
  }

  // The site's name, or the proxy's, to an open connection: its addresses
  // tried in turn, a new attempt every 250 ms (or as soon as one fails)
  // while none has connected, the first that connects taken.
  FetchOutcome connect_by_name(Clock::time_point deadline) {
    const std::string host = proxied() ? without_brackets(proxy_.host) : request_.target.host;
    const std::string port = proxied() ? proxy_.port : std::to_string(request_.target.port);
    std::vector<ResolvedAddress> addresses;
    switch (look_up_name(host, port, deadline, addresses)) {
      case NameLookup::kFound:
        break;
      case NameLookup::kNotFound:
        return unreachable();
      case NameLookup::kTimedOut:
        return FetchOutcome::kNoAnswer;
    }
    // Attempts under way, each at its place in `plan`'s order.
    ConnectAttempts plan(addresses.size(), MAXIMUM_WAIT_OBJECTS);
    std::vector<Attempt> attempts;
    for (;;) {
      const Clock::time_point now = Clock::now();
      // Every attempt that is due starts before any wait, and `continue` lets several due at once
      // start in turn.
      if (const std::optional<std::size_t> address = plan.due(now)) {
        Attempt attempt;
        switch (start_attempt(addresses[*address], attempt)) {
          case Started::kConnected:
            connection_ = std::move(attempt);
            return FetchOutcome::kWhole;
          case Started::kPending:
            attempts.push_back(std::move(attempt));
            break;
          case Started::kFailed:
            // The failure is reported to plan, so the next address can become due at once.
            plan.failed();
            break;
        }
        continue;
      }
      if (plan.exhausted()) return unreachable();  // every address failed
      if (now >= deadline) return FetchOutcome::kNoAnswer;
      std::vector<HANDLE> events;
      for (const Attempt& attempt : attempts) events.push_back(attempt.event.get());
      // Wakes on an attempt's event or at the earlier of the deadline and the next attempt's time;
      // a timeout loops back to start that attempt.
      const DWORD woke = WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), FALSE,
                                                milliseconds_until(std::min(deadline, plan.next_due())));
      if (woke == WAIT_TIMEOUT) continue;
      // WAIT_FAILED and abandoned waits land here.
      if (woke >= WAIT_OBJECT_0 + events.size()) return unreachable();
      const std::size_t index = woke - WAIT_OBJECT_0;
      WSANETWORKEVENTS seen{};
      WSAEnumNetworkEvents(attempts[index].socket.get(), attempts[index].event.get(), &seen);
      if (!(seen.lNetworkEvents & FD_CONNECT)) continue;
      if (seen.iErrorCode[FD_CONNECT_BIT] == 0) {
        // The winner is moved out, and the remaining attempts close their sockets when `attempts`
        // is destroyed on return.
        connection_ = std::move(attempts[index]);
        return FetchOutcome::kWhole;  // the others close as `attempts` goes
      }
      // Erasing keeps `attempts` in step with the handle order of the next wait.
      attempts.erase(attempts.begin() + static_cast<std::ptrdiff_t>(index));
      plan.failed();
    }
  }

  const HttpRequest request_;
  const ProxySetting proxy_;
  Attempt connection_;
  std::vector<char> buffer_;
};

}  // namespace

std::unique_ptr<HttpTransport> socket_transport(const HttpRequest& request, const ProxySetting& proxy) {
  return std::make_unique<SocketTransport>(request, proxy);
}
