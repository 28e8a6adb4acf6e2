#include "win32/socket_exchange_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "text/ascii.h"
#include "win32/handles_win32.h"
#include "win32/socket_handles_win32.h"

bool winsock_started() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

namespace {

// An answer's head larger than this is no answer a search site gives.
constexpr size_t kMostHeadBytes = 64 * 1024;
constexpr size_t kReadPiece = 256 * 1024;

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, rounded up, for a wait call.
DWORD milliseconds_until(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<DWORD>(std::clamp<long long>(left, 0, 24LL * 3600 * 1000));
}

std::string base64(std::string_view bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(value >> 18) & 63];
    out += kDigits[(value >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(value >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[value & 63] : '=';
  }
  return out;
}

// "host" or "host:port" as the Host header and a proxy's request line write it.
std::string host_and_port(const HttpTarget& target) {
  const bool ipv6 = target.host.find(':') != std::string::npos;
  std::string text = ipv6 ? "[" + target.host + "]" : target.host;
  if (target.port != 80) text += ":" + std::to_string(target.port);
  return text;
}

// The name's addresses, looked up on a thread of its own so that the wait
// for them ends at the deadline or the stop like every other: the lookup
// itself cannot be cut short, and a lookup nobody waits for any more frees
// what it found.
class NameLookup {
public:
  static std::shared_ptr<NameLookup> start(const std::string& host, const std::string& port) {
    auto lookup = std::shared_ptr<NameLookup>(new NameLookup);
    if (!lookup->done_) return nullptr;
    std::thread([lookup, host, port] {
      addrinfo hints{};
      hints.ai_family = AF_UNSPEC;
      hints.ai_socktype = SOCK_STREAM;
      hints.ai_protocol = IPPROTO_TCP;
      addrinfo* found = nullptr;
      const int error = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
      std::lock_guard<std::mutex> hold(lookup->lock_);
      lookup->found_ = error == 0 ? found : nullptr;
      SetEvent(lookup->done_.get());
    }).detach();
    return lookup;
  }
  ~NameLookup() {
    if (found_) freeaddrinfo(found_);
  }
  HANDLE done() const { return done_.get(); }
  // Once done: the addresses, null when the name was not found.
  const addrinfo* found() {
    std::lock_guard<std::mutex> hold(lock_);
    return found_;
  }

private:
  NameLookup() : done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  UniqueHandle done_;
  std::mutex lock_;
  addrinfo* found_ = nullptr;
};

class SocketExchange : public HttpExchange {
public:
  SocketExchange(const HttpTarget& target, const ProxySetting& proxy, const FetchWatch& watch)
      : target_(target),
        proxy_(proxy),
        watch_(watch),
        network_event_(WSACreateEvent()),
        wake_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        buffer_(kReadPiece) {
    if (wake_) {
      HANDLE wake = wake_.get();
      if (watch_.stop) stop_registration_ = watch_.stop->when_stopped([wake] { SetEvent(wake); });
    }
  }
  ~SocketExchange() override {
    stop_registration_ = StopSignal::Registration();
    socket_.reset();
    if (network_event_ != WSA_INVALID_EVENT) WSACloseEvent(network_event_);
  }

  FetchOutcome send(Clock::time_point deadline) override {
    if (!winsock_started() || network_event_ == WSA_INVALID_EVENT || !wake_) return FetchOutcome::kUnreachable;
    const FetchOutcome connected = connect_by_name(deadline);
    if (connected != FetchOutcome::kWhole) return connected;
    const std::string request = request_text();
    for (size_t sent = 0; sent < request.size();) {
      const int n = ::send(socket_.get(), request.data() + sent, static_cast<int>(request.size() - sent), 0);
      if (n > 0) {
        sent += static_cast<size_t>(n);
        continue;
      }
      if (WSAGetLastError() != WSAEWOULDBLOCK) return unreachable();
      const Wait waited = wait(deadline);
      if (waited != Wait::kReady) return failed_wait(waited);
    }
    return read_head(deadline);
  }

  int status() override { return status_; }

  std::optional<std::string> header(const char* name) override {
    const std::string wanted = lower_ascii(name);
    for (const auto& [key, value] : headers_) {
      if (lower_ascii(key) == wanted) return value;
    }
    return std::nullopt;
  }

  bool answered_in_http() override { return in_http_; }
  bool proxied() const override { return proxy_.kind == ProxySetting::Kind::kNamed; }
  bool came_over_tls() override { return false; }

  Read read(std::string& body, size_t most, Clock::time_point deadline) override {
    if (!pending_.empty()) {
      const size_t take = std::min(most, pending_.size());
      body.append(pending_, 0, take);
      pending_.erase(0, take);
      return Read::kData;
    }
    if (head_cut_) return Read::kFailed;
    if (!socket_) return Read::kFailed;
    for (;;) {
      const int n = recv(socket_.get(), buffer_.data(), static_cast<int>(std::min(most, buffer_.size())), 0);
      if (n > 0) {
        body.append(buffer_.data(), static_cast<size_t>(n));
        return Read::kData;
      }
      if (n == 0) return Read::kEnd;
      if (WSAGetLastError() != WSAEWOULDBLOCK) return Read::kFailed;
      const Wait waited = wait(deadline);
      if (waited != Wait::kReady) return waited == Wait::kStopped ? Read::kStopped : Read::kTimedOut;
    }
  }

private:
  enum class Wait { kReady, kTimedOut, kStopped };

  // Waits for the socket's next event. A stop closes the connection at once,
  // so that the site and the user's line are let go before anything else.
  Wait wait(Clock::time_point deadline) {
    for (;;) {
      if (watch_.stopped()) return stopped();
      if (Clock::now() >= deadline) return Wait::kTimedOut;
      const HANDLE handles[] = {network_event_, wake_.get()};
      const DWORD woke = WaitForMultipleObjects(2, handles, FALSE, milliseconds_until(deadline));
      if (woke == WAIT_OBJECT_0 + 1) return stopped();
      if (woke == WAIT_OBJECT_0) {
        WSANETWORKEVENTS events{};
        WSAEnumNetworkEvents(socket_.get(), network_event_, &events);
        last_events_ = events;
        return Wait::kReady;
      }
      if (woke != WAIT_TIMEOUT) return Wait::kTimedOut;
    }
  }

  // How a search that waited for the site and got nothing ends.
  static FetchOutcome failed_wait(Wait waited) {
    return waited == Wait::kStopped ? FetchOutcome::kStopped : FetchOutcome::kNoAnswer;
  }

  Wait stopped() {
    socket_.reset();
    return Wait::kStopped;
  }

  FetchOutcome unreachable() const {
    return proxied() ? FetchOutcome::kProxyUnreachable : FetchOutcome::kUnreachable;
  }

  // The site's name, or the proxy's, to an open connection.
  FetchOutcome connect_by_name(Clock::time_point deadline) {
    const std::string host = proxied() ? unbracketed(proxy_.host) : target_.host;
    const std::string port = proxied() ? proxy_.port : std::to_string(target_.port);
    const std::shared_ptr<NameLookup> lookup = NameLookup::start(host, port);
    if (!lookup) return unreachable();
    const HANDLE handles[] = {lookup->done(), wake_.get()};
    const DWORD woke = WaitForMultipleObjects(2, handles, FALSE, milliseconds_until(deadline));
    if (woke == WAIT_OBJECT_0 + 1 || watch_.stopped()) return FetchOutcome::kStopped;
    if (woke != WAIT_OBJECT_0) return FetchOutcome::kNoAnswer;
    bool timed_out = false;
    for (const addrinfo* address = lookup->found(); address; address = address->ai_next) {
      const FetchOutcome outcome = connect_to(*address, deadline);
      if (outcome == FetchOutcome::kWhole || outcome == FetchOutcome::kStopped) return outcome;
      timed_out = timed_out || outcome == FetchOutcome::kNoAnswer;
      if (timed_out) break;
    }
    return timed_out ? FetchOutcome::kNoAnswer : unreachable();
  }

  FetchOutcome connect_to(const addrinfo& address, Clock::time_point deadline) {
    socket_ = UniqueSocket(::socket(address.ai_family, address.ai_socktype, address.ai_protocol));
    if (!socket_) return unreachable();
    // Also makes the socket non-blocking.
    if (WSAEventSelect(socket_.get(), network_event_, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE) != 0) {
      return unreachable();
    }
    if (connect(socket_.get(), address.ai_addr, static_cast<int>(address.ai_addrlen)) == 0) {
      return FetchOutcome::kWhole;
    }
    if (WSAGetLastError() != WSAEWOULDBLOCK) return unreachable();
    for (;;) {
      const Wait waited = wait(deadline);
      if (waited != Wait::kReady) return failed_wait(waited);
      if (last_events_.lNetworkEvents & FD_CONNECT) {
        return last_events_.iErrorCode[FD_CONNECT_BIT] == 0 ? FetchOutcome::kWhole : unreachable();
      }
    }
  }

  static std::string unbracketed(const std::string& host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
    return host;
  }

  std::string request_text() const {
    const std::string site = host_and_port(target_);
    // Through a proxy the request line names the whole address.
    std::string text = "GET " + (proxied() ? "http://" + site + target_.path : target_.path) + " HTTP/1.0\r\n";
    text += "User-Agent: " + std::string(kUserAgent) + "\r\n";
    text += "Accept: */*\r\n";
    text += "Host: " + site + "\r\n";
    if (proxied()) {
      // The page comes from the site, never from the proxy's cache.
      text += "Pragma: no-cache\r\n";
      if (!proxy_.user.empty()) {
        text += "Proxy-Authorization: Basic " + base64(proxy_.user + ":" + proxy_.password) + "\r\n";
      }
    }
    return text + "\r\n";
  }

  // Reads up to the blank line after the headers; what came after it is the
  // body's start. Bytes that are no HTTP answer are taken as the body of an
  // answer without a status line, as browsers take them.
  FetchOutcome read_head(Clock::time_point deadline) {
    std::string head;
    for (;;) {
      const size_t end = head_end(head);
      if (end != std::string::npos) {
        pending_ = head.substr(end);
        head.resize(end);
        parse_head(head);
        return FetchOutcome::kWhole;
      }
      if (!looks_like_http(head)) break;
      if (head.size() > kMostHeadBytes) {
        parse_head(head);
        head_cut_ = true;
        return FetchOutcome::kWhole;
      }
      const int n = recv(socket_.get(), buffer_.data(), static_cast<int>(buffer_.size()), 0);
      if (n > 0) {
        head.append(buffer_.data(), static_cast<size_t>(n));
        continue;
      }
      if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK) {
        if (head.empty()) return unreachable();  // closed or reset before a word
        // Closed within the head: what came of it stands, with no body.
        parse_head(head);
        head_cut_ = true;
        return FetchOutcome::kWhole;
      }
      const Wait waited = wait(deadline);
      if (waited != Wait::kReady) return failed_wait(waited);
    }
    // No HTTP: a proxy that speaks something else cannot be used; a site's
    // bytes are its page.
    if (proxied()) return FetchOutcome::kProxyUnreachable;
    in_http_ = false;
    status_ = 0;
    pending_ = std::move(head);
    return FetchOutcome::kWhole;
  }

  static size_t head_end(const std::string& head) {
    const size_t crlf = head.find("\r\n\r\n");
    const size_t lf = head.find("\n\n");
    if (crlf == std::string::npos && lf == std::string::npos) return std::string::npos;
    if (crlf != std::string::npos && (lf == std::string::npos || crlf < lf)) return crlf + 4;
    return lf + 2;
  }

  // Whether what came so far can still be the start of "HTTP/".
  static bool looks_like_http(const std::string& head) {
    static const char kStart[] = "http/";
    for (size_t i = 0; i < head.size() && i < 5; ++i) {
      if (lower_ascii(head[i]) != kStart[i]) return false;
    }
    return true;
  }

  void parse_head(const std::string& head) {
    in_http_ = true;
    size_t line_start = 0;
    bool first = true;
    while (line_start < head.size()) {
      size_t line_end = head.find('\n', line_start);
      if (line_end == std::string::npos) line_end = head.size();
      std::string line = head.substr(line_start, line_end - line_start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      line_start = line_end + 1;
      if (first) {
        first = false;
        // "HTTP/1.1 200 OK": three digits after the first space.
        const size_t space = line.find(' ');
        if (space != std::string::npos && line.size() >= space + 4 && is_ascii_digit(line[space + 1]) &&
            is_ascii_digit(line[space + 2]) && is_ascii_digit(line[space + 3])) {
          status_ = std::stoi(line.substr(space + 1, 3));
        }
        continue;
      }
      const size_t colon = line.find(':');
      if (colon == std::string::npos || colon == 0) continue;
      const size_t value_start = line.find_first_not_of(" \t", colon + 1);
      const size_t value_end = line.find_last_not_of(" \t");
      headers_.emplace_back(line.substr(0, colon), value_start == std::string::npos || value_end < value_start
                                                       ? std::string()
                                                       : line.substr(value_start, value_end - value_start + 1));
    }
    // A status line and no header at all is how bytes that are no HTTP
    // answer look too; a real answer has headers.
    in_http_ = status_ != 0 && !headers_.empty();
  }

  const HttpTarget target_;
  const ProxySetting proxy_;
  const FetchWatch& watch_;
  WSAEVENT network_event_;
  UniqueHandle wake_;
  StopSignal::Registration stop_registration_;
  UniqueSocket socket_;
  WSANETWORKEVENTS last_events_{};
  std::vector<char> buffer_;
  int status_ = 0;
  bool in_http_ = false;
  bool head_cut_ = false;  // the connection closed within the head
  std::vector<std::pair<std::string, std::string>> headers_;
  std::string pending_;  // the body's bytes that came with the head
};

}  // namespace

std::unique_ptr<HttpExchange> socket_exchange(const HttpTarget& target, const ProxySetting& proxy,
                                              const FetchWatch& watch) {
  return std::make_unique<SocketExchange>(target, proxy, watch);
}
