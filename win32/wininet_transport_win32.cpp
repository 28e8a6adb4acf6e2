#include "win32/wininet_transport_win32.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "search/fetch/fetch_limits.h"
#include "search/fetch/http_request.h"
#include "search/fetch/proxy_bypass.h"
#include "win32/handles_win32.h"
#include "win32/wide_text_win32.h"

namespace {

// The request path goes through the ANSI interfaces on purpose: it must carry
// the keyword's code page 936 bytes to the wire unchanged, where the wide
// interfaces would re-encode them. The program splits the address itself
// (split_http_address), so no ANSI URL parser ever measures it.

// An internet handle for each way of reaching the site (direct, the system's
// proxy, a named proxy): opened on the first fetch that uses it and kept for
// the rest of the run. A failed open is tried again by the next fetch.
struct Session {
  HINTERNET handle = nullptr;
  bool proxied = false;  // whether requests go through a proxy
  Text bypass;           // the hosts that the system's settings reach without it
};

// Whether the system's settings, as this handle took them, name a proxy, and
// which hosts they reach without it.
void take_system_proxy(Session& session) {
  DWORD size = 0;
  InternetQueryOptionW(session.handle, INTERNET_OPTION_PROXY, nullptr, &size);
  if (size < sizeof(INTERNET_PROXY_INFO)) return;
  std::vector<unsigned char> buffer(size);
  if (!InternetQueryOptionW(session.handle, INTERNET_OPTION_PROXY, buffer.data(), &size)) return;
  const auto* info = reinterpret_cast<const INTERNET_PROXY_INFO*>(buffer.data());
  session.proxied = info->dwAccessType == INTERNET_OPEN_TYPE_PROXY;
  if (session.proxied && info->lpszProxyBypass) session.bypass = from_wide(reinterpret_cast<const wchar_t*>(info->lpszProxyBypass));
}

Session internet_session(const ProxySetting& proxy) {
  static std::mutex lock;
  static std::vector<std::pair<ProxySetting, Session>> sessions;
  std::lock_guard<std::mutex> hold(lock);
  for (const auto& [setting, session] : sessions) {
    if (setting == proxy) return session;
  }
  Session session;
  switch (proxy.kind) {
    case ProxySetting::Kind::kDirect:
      session.handle = InternetOpenA(kUserAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
      break;
    case ProxySetting::Kind::kSystem:
      session.handle = InternetOpenA(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
      if (session.handle) take_system_proxy(session);
      break;
    case ProxySetting::Kind::kNamed: {
      // For http and https alike. "<-loopback>": Windows would otherwise
      // pass a site on this computer by the proxy that was asked for.
      const std::string server = proxy.host + ":" + proxy.port;
      session.handle = InternetOpenA(kUserAgent, INTERNET_OPEN_TYPE_PROXY, server.c_str(), "<-loopback>", 0);
      session.proxied = true;
      break;
    }
    case ProxySetting::Kind::kUnusable:  // never asked for: http_get sends nothing
      break;
  }
  if (session.handle) sessions.emplace_back(proxy, session);
  return session;
}

// The proxy's login, answered when the proxy asks for one.
void give_proxy_login(HINTERNET request, const ProxySetting& proxy) {
  if (proxy.kind != ProxySetting::Kind::kNamed || proxy.user.empty()) return;
  const std::wstring user = to_wide(proxy.user);
  const std::wstring password = to_wide(proxy.password);
  InternetSetOptionW(request, INTERNET_OPTION_PROXY_USERNAME, const_cast<wchar_t*>(user.c_str()),
                     static_cast<DWORD>(user.size()));
  InternetSetOptionW(request, INTERNET_OPTION_PROXY_PASSWORD, const_cast<wchar_t*>(password.c_str()),
                     static_cast<DWORD>(password.size()));
}

// Connecting, sending and each wait for more of the answer. Under Wine a
// request keeps the limits it had when it was sent.
void limit_waits(HINTERNET handle, std::chrono::seconds limit) {
  DWORD milliseconds = static_cast<DWORD>(limit.count()) * 1000;
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT,
                       INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, INTERNET_OPTION_DATA_SEND_TIMEOUT}) {
    InternetSetOptionW(handle, option, &milliseconds, sizeof milliseconds);
  }
}

bool is_certificate_error(DWORD error) {
  switch (error) {
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:  // expired or not yet valid
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:    // names another host
    case ERROR_INTERNET_INVALID_CA:             // not trusted
    case ERROR_INTERNET_SEC_CERT_ERRORS:
    case ERROR_INTERNET_SEC_CERT_NO_REV:
    case ERROR_INTERNET_SEC_CERT_REV_FAILED:    // Wine: an incomplete chain
    case ERROR_INTERNET_SEC_INVALID_CERT:
    case ERROR_INTERNET_SEC_CERT_REVOKED:
    case 12179:  // ERROR_INTERNET_SEC_CERT_WEAK_SIGNATURE
      return true;
    default:
      return false;
  }
}

// Why a request could not be sent: a wait that ran out, a certificate that is
// not good, a proxy that cannot be reached, or no answer at all. Windows says
// ERROR_INTERNET_TIMEOUT for a wait that ran out; Wine says the connection
// was aborted, so a failure that came only once the limit had passed counts
// as one too.
FetchOutcome send_failure(DWORD error, std::chrono::steady_clock::duration waited, std::chrono::seconds time_limit,
                          bool proxied, bool secure) {
  const auto limit = time_limit - std::chrono::milliseconds(100);
  const bool ran_out = error == ERROR_INTERNET_TIMEOUT || (error == ERROR_INTERNET_CONNECTION_ABORTED && waited >= limit);
  if (ran_out) return FetchOutcome::kNoAnswer;
  if (is_certificate_error(error)) return FetchOutcome::kCertificateInvalid;
  // Through a proxy, only the proxy itself is connected to (for an https
  // page the proxy's CONNECT may still fail at the site's end).
  if (proxied && (error == ERROR_INTERNET_CANNOT_CONNECT || error == ERROR_INTERNET_NAME_NOT_RESOLVED || !secure)) {
    return FetchOutcome::kProxyUnreachable;
  }
  return FetchOutcome::kUnreachable;
}

// The answer's status line and headers as bytes, as a connection of the
// program's own would have brought them, without Transfer-Encoding (WinINet
// undid the chunks); nothing for an answer without a status line.
std::string answer_head(HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) ||
      status == 0) {
    return std::string();
  }
  std::string raw;
  size = 0;
  HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &size, nullptr);
  if (size > 0) {
    raw.resize(size);
    if (!HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, raw.data(), &size, nullptr)) size = 0;
    raw.resize(std::min<std::size_t>(size, raw.size()));
  }
  std::string head = "HTTP/1.1 " + std::to_string(status) + " \r\n";
  bool status_line = true;
  for (std::string_view rest = raw; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (std::exchange(status_line, false) || line.empty()) continue;
    const std::size_t colon = line.find(':');
    std::string name(line.substr(0, colon == std::string_view::npos ? 0 : colon));
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (name == "transfer-encoding") continue;
    head.append(line).append("\r\n");
  }
  return head + "\r\n";
}

class WinInetTransport : public HttpTransport {
public:
  WinInetTransport(const HttpRequest& request, const FetchRoute& route)
      : request_(request), proxy_(route.proxy), time_limit_(route.time_limit), session_(internet_session(route.proxy)) {}

  FetchOutcome send(Clock::time_point) override {
    if (!session_.handle) return FetchOutcome::kUnreachable;
    const HttpTarget& target = request_.target;
    connection_.reset(InternetConnectA(session_.handle, target.host.c_str(), target.port, nullptr, nullptr,
                                       INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection_) return FetchOutcome::kUnreachable;
    limit_waits(connection_.get(), time_limit_);
    const char* accept_any[] = {"*/*", nullptr};
    // Redirects are the fetch's to follow or not: left to itself, Wine follows a
    // site that redirects to itself for good. WinINet keeps no cookie and
    // adds none (a request's own Cookie header goes as it is given), and it
    // offers no login by itself, the user's Windows logon included:
    // only a named proxy's login from the settings, which WinINet gives to
    // the proxy's CONNECT only when it may log on by itself.
    const bool proxy_login = proxy_.kind == ProxySetting::Kind::kNamed && !proxy_.user.empty();
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT |
                        INTERNET_FLAG_NO_COOKIES | (proxy_login ? 0 : INTERNET_FLAG_NO_AUTH) |
                        (target.secure ? INTERNET_FLAG_SECURE : 0);
    handle_.reset(HttpOpenRequestA(connection_.get(), request_.method.c_str(), target.path.c_str(), "HTTP/1.0", nullptr,
                                   accept_any, flags, 0));
    if (!handle_) return FetchOutcome::kUnreachable;
    limit_waits(handle_.get(), time_limit_);
    give_proxy_login(handle_.get(), proxy_);
    // WinINet adds the body's length itself.
    const std::string headers = kRequestHeaders + request_further_headers(request_);
    const auto sent = Clock::now();
    if (!HttpSendRequestA(handle_.get(), headers.c_str(), static_cast<DWORD>(headers.size()),
                          request_.body.empty() ? nullptr : const_cast<char*>(request_.body.data()),
                          static_cast<DWORD>(request_.body.size()))) {
      return send_failure(GetLastError(), Clock::now() - sent, time_limit_, proxied(), target.secure);
    }
    head_ = answer_head(handle_.get());
    return FetchOutcome::kWhole;
  }

  // The head first, then the body: it asks how much has come first (which
  // waits for some), then reads just that, since a read of more would wait
  // until all of it came.
  Received receive(std::string_view& bytes, std::size_t most, Clock::time_point) override {
    if (head_given_ < head_.size()) {
      const std::size_t n = std::min(most, head_.size() - head_given_);
      bytes = std::string_view(head_).substr(head_given_, n);
      head_given_ += n;
      return Received::kData;
    }
    DWORD available = 0;
    if (!InternetQueryDataAvailable(handle_.get(), &available, 0, 0)) return Received::kFailed;
    if (available == 0) return Received::kEnd;
    const std::size_t piece = std::min<std::size_t>({available, most, kReadPiece});
    if (buffer_.size() < piece) buffer_.resize(piece);
    DWORD read = 0;
    if (!InternetReadFile(handle_.get(), buffer_.data(), static_cast<DWORD>(piece), &read)) return Received::kFailed;
    if (read == 0) return Received::kEnd;
    bytes = std::string_view(buffer_.data(), std::min<std::size_t>(read, piece));
    return Received::kData;
  }

  // A host on the system's bypass list is connected to directly, so its
  // failures are the site's.
  bool proxied() const override { return session_.proxied && !host_bypasses_proxy(session_.bypass, request_.target.host); }

  bool came_over_tls() override {
    DWORD flags = 0;
    DWORD size = sizeof flags;
    return InternetQueryOptionW(handle_.get(), INTERNET_OPTION_SECURITY_FLAGS, &flags, &size) &&
           (flags & SECURITY_FLAG_SECURE) != 0;
  }

private:
  static constexpr std::size_t kReadPiece = 256 * 1024;

  const HttpRequest request_;
  const ProxySetting proxy_;
  const std::chrono::seconds time_limit_;
  const Session session_;
  UniqueInternet connection_;
  UniqueInternet handle_;  // the request's
  std::string head_;
  std::size_t head_given_ = 0;
  std::vector<char> buffer_;
};

}  // namespace

std::unique_ptr<HttpTransport> wininet_transport(const HttpRequest& request, const FetchRoute& route) {
  return std::make_unique<WinInetTransport>(request, route);
}
