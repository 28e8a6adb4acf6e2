#include "win32/http_fetch_win32.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "search/fetch_limits.h"
#include "search/page_address.h"
#include "search/proxy_setting.h"
#include "win32/handles_win32.h"
#include "win32/wide_text_win32.h"

namespace {

// The request path goes through the ANSI interfaces on purpose: it must carry
// the keyword's code page 936 bytes to the wire unchanged, where the wide
// interfaces would re-encode them. The program splits the address itself
// (split_http_address), so no ANSI URL parser ever measures it.
constexpr char kAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

constexpr size_t kReadPiece = 1 << 20;

// An internet handle for each way of reaching the site (direct, the system's
// proxy, a named proxy): opened on the first fetch that uses it and kept for
// the rest of the run. A failed open is tried again by the next fetch.
struct Session {
  HINTERNET handle = nullptr;
  bool proxied = false;  // whether requests go through a proxy
};

// Whether the system's settings, as this handle took them, name a proxy.
bool uses_a_proxy(HINTERNET session) {
  DWORD size = 0;
  InternetQueryOptionW(session, INTERNET_OPTION_PROXY, nullptr, &size);
  if (size < sizeof(INTERNET_PROXY_INFO)) return false;
  std::vector<unsigned char> buffer(size);
  if (!InternetQueryOptionW(session, INTERNET_OPTION_PROXY, buffer.data(), &size)) return false;
  const auto* info = reinterpret_cast<const INTERNET_PROXY_INFO*>(buffer.data());
  return info->dwAccessType == INTERNET_OPEN_TYPE_PROXY;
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
      session.handle = InternetOpenA(kAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
      break;
    case ProxySetting::Kind::kSystem:
      session.handle = InternetOpenA(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
      session.proxied = session.handle && uses_a_proxy(session.handle);
      break;
    case ProxySetting::Kind::kNamed: {
      // For http and https alike. "<-loopback>": Windows would otherwise
      // pass a site on this computer by the proxy that was asked for.
      const std::string server = proxy.host + ":" + proxy.port;
      session.handle = InternetOpenA(kAgent, INTERNET_OPEN_TYPE_PROXY, server.c_str(), "<-loopback>", 0);
      session.proxied = true;
      break;
    }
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

// Connecting, sending and each wait for more of the answer.
void limit_waits(HINTERNET handle) {
  DWORD milliseconds = static_cast<DWORD>(fetch_timeout_seconds()) * 1000;
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT,
                       INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, INTERNET_OPTION_DATA_SEND_TIMEOUT}) {
    InternetSetOptionW(handle, option, &milliseconds, sizeof milliseconds);
  }
}

std::optional<DWORD> query_number(HINTERNET request, DWORD what) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (!HttpQueryInfoW(request, what | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr)) return std::nullopt;
  return value;
}

// Content-Length as the site wrote it, which may exceed what a DWORD holds.
std::optional<std::uint64_t> announced_length(HINTERNET request) {
  wchar_t text[32] = {};
  DWORD size = sizeof text;
  if (!HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) return std::nullopt;
  std::uint64_t value = 0;
  bool any = false;
  for (const wchar_t* c = text; *c; ++c) {
    if (*c == L' ') continue;
    if (*c < L'0' || *c > L'9' || value > (UINT64_MAX - 9) / 10) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(*c - L'0');
    any = true;
  }
  return any ? std::optional<std::uint64_t>(value) : std::nullopt;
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
FetchOutcome send_failure(DWORD error, std::chrono::steady_clock::duration waited, bool proxied) {
  const auto limit = std::chrono::seconds(fetch_timeout_seconds()) - std::chrono::milliseconds(100);
  const bool ran_out = error == ERROR_INTERNET_TIMEOUT || (error == ERROR_INTERNET_CONNECTION_ABORTED && waited >= limit);
  if (ran_out) return FetchOutcome::kNoAnswer;
  if (is_certificate_error(error)) return FetchOutcome::kCertificateInvalid;
  // Through a proxy, only the proxy itself is connected to.
  if (proxied && (error == ERROR_INTERNET_CANNOT_CONNECT || error == ERROR_INTERNET_NAME_NOT_RESOLVED)) {
    return FetchOutcome::kProxyUnreachable;
  }
  return FetchOutcome::kUnreachable;
}

// A proxy that still wants a login once the one given (if any) was offered,
// or that refused it: it answers 407, or, to a wrong login, 401 of its own
// (tinyproxy does), which unlike the site's 401 did not come through it and
// so carries no Via header.
bool proxy_refused(HINTERNET request, int status, const Session& session, const ProxySetting& proxy) {
  if (!session.proxied) return false;
  if (status == HTTP_STATUS_PROXY_AUTH_REQ) return true;
  if (status != HTTP_STATUS_DENIED || proxy.user.empty()) return false;
  DWORD size = 0;
  HttpQueryInfoW(request, HTTP_QUERY_VIA, nullptr, &size, nullptr);
  return GetLastError() == ERROR_HTTP_HEADER_NOT_FOUND;
}

constexpr int kMostRedirects = 10;

// Where a redirect points, for a status that redirects a GET and a Location
// that can be asked: an address of its own, a path on the same site, or a
// path beside the current one.
std::optional<HttpTarget> redirect_target(HINTERNET request, int status, const HttpTarget& from) {
  if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return std::nullopt;
  char location[2048] = {};
  DWORD size = sizeof location - 1;
  if (!HttpQueryInfoA(request, HTTP_QUERY_LOCATION, location, &size, nullptr) || size == 0) return std::nullopt;
  // The site's text: a space or a control byte in it goes escaped, so that
  // it cannot add to the request line.
  const std::string to = escape_request_path(std::string(location, size));
  if (to.find("://") != std::string::npos) return split_http_address(to);
  if (to.compare(0, 2, "//") == 0) return split_http_address((from.secure ? "https:" : "http:") + to);
  // The same site: only the path changes (a fragment is never sent).
  HttpTarget next = from;
  const std::string path = to.substr(0, to.find('#'));
  next.path = path[0] == '/' ? path : from.path.substr(0, from.path.rfind('/') + 1) + path;
  return next;
}

// Whether the answer had a status line and headers. Wine takes bytes that
// are no HTTP answer as the body of a "200 OK" without a single header.
bool answered_in_http(HINTERNET request, int status) {
  if (status == 0) return false;
  wchar_t head[512] = {};
  DWORD size = sizeof head - sizeof head[0];
  if (!HttpQueryInfoW(request, HTTP_QUERY_RAW_HEADERS_CRLF, head, &size, nullptr)) {
    return GetLastError() == ERROR_INSUFFICIENT_BUFFER;  // a long head is surely one
  }
  const std::wstring_view text(head);
  const size_t line_end = text.find(L"\r\n");
  return line_end != std::wstring_view::npos && line_end + 2 < text.size() && text[line_end + 2] != L'\r';
}

enum class ReadEnd { kEnd, kFailed, kCut };

// Reads straight into the body's free end, a megabyte at a time, up to
// `limit` bytes; past the limit one more byte is asked, to tell a body of
// exactly the limit from a longer one.
ReadEnd read_body(HINTERNET request, std::string& body, size_t limit) {
  for (;;) {
    const size_t used = body.size();
    if (used >= limit) {
      char probe = 0;
      DWORD read = 0;
      const bool ok = InternetReadFile(request, &probe, 1, &read) != FALSE;
      if (!ok) return ReadEnd::kFailed;
      return read == 0 ? ReadEnd::kEnd : ReadEnd::kCut;
    }
    const size_t piece = std::min(kReadPiece, limit - used);
    body.resize(used + piece);
    DWORD read = 0;
    const bool ok = InternetReadFile(request, body.data() + used, static_cast<DWORD>(piece), &read) != FALSE;
    // A read that fails when a wait runs out still gives what came before it.
    body.resize(used + std::min<size_t>(read, piece));
    if (!ok) return ReadEnd::kFailed;
    if (read == 0) return ReadEnd::kEnd;
  }
}

}  // namespace

FetchResult http_get(const std::string& address) {
  FetchResult result;  // unreachable until the site answers
  std::optional<HttpTarget> target = split_http_address(address);
  if (!target) return result;
  const ProxySetting proxy = fetch_proxy();
  const Session session = internet_session(proxy);
  if (!session.handle) return result;
  for (int redirects = 0;; ++redirects) {
    UniqueInternet connection(InternetConnectA(session.handle, target->host.c_str(), target->port, nullptr, nullptr,
                                               INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return result;
    limit_waits(connection.get());
    const char* accept_any[] = {"*/*", nullptr};
    // Redirects are followed here, a few at most: left to itself, Wine follows
    // a site that redirects to itself for good.
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT |
                        (target->secure ? INTERNET_FLAG_SECURE : 0);
    UniqueInternet request(
        HttpOpenRequestA(connection.get(), "GET", target->path.c_str(), "HTTP/1.0", nullptr, accept_any, flags, 0));
    if (!request) return result;
    limit_waits(request.get());
    give_proxy_login(request.get(), proxy);
    static const char kAcceptHeader[] = "Accept: */*";
    const auto sent = std::chrono::steady_clock::now();
    if (!HttpSendRequestA(request.get(), kAcceptHeader, static_cast<DWORD>(sizeof kAcceptHeader - 1), nullptr, 0)) {
      result.outcome = send_failure(GetLastError(), std::chrono::steady_clock::now() - sent, session.proxied);
      if (result.outcome == FetchOutcome::kUnreachable && session.proxied && !target->secure) {
        result.outcome = FetchOutcome::kProxyUnreachable;  // as above: only the proxy was connected to
      }
      return result;
    }
    result.http_status = static_cast<int>(query_number(request.get(), HTTP_QUERY_STATUS_CODE).value_or(0));
    if (proxy_refused(request.get(), result.http_status, session, proxy)) {
      result.outcome = FetchOutcome::kProxyRefused;
      return result;
    }
    if (redirects < kMostRedirects) {
      if (std::optional<HttpTarget> next = redirect_target(request.get(), result.http_status, *target)) {
        target = std::move(next);
        continue;
      }
    }

    const size_t limit = body_limit();
    const std::optional<std::uint64_t> announced = announced_length(request.get());
    // Room for the announced length, when there is one, saves regrowing a large
    // body; one piece more, so that the read that finds the end does not regrow it.
    if (announced) result.body.reserve(static_cast<size_t>(std::min<std::uint64_t>(*announced, limit)) + kReadPiece);
    const ReadEnd end = read_body(request.get(), result.body, limit);
    // An http page through a proxy: the proxy is the only thing connected
    // to, and one that closes without a word or answers no HTTP (a port that
    // is no HTTP proxy, such as a SOCKS one) is not a proxy that can be used.
    if (session.proxied && !target->secure && !answered_in_http(request.get(), result.http_status)) {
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
    result.outcome = (end != ReadEnd::kEnd || short_of_announced) ? FetchOutcome::kIncomplete : FetchOutcome::kWhole;
    return result;
  }
}
