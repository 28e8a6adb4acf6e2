#include "search/download/qbittorrent_rules.h"

#include <utility>

#include "search/page/magnet_link.h"
#include "text/ascii.h"

namespace {

// A cookie value as it may go back in a Cookie header: visible ASCII but
// what would end it or the header (RFC 6265's cookie-octets), at most a
// sound length.
bool is_cookie_value(const std::string& value) {
  if (value.empty() || value.size() > 256) return false;
  for (char c : value) {
    if (c <= ' ' || c >= 0x7F || c == '"' || c == ',' || c == ';' || c == '\\') return false;
  }
  return true;
}

// SID's value in a Set-Cookie header ("SID=abc; HttpOnly; path=/");
// empty for another cookie or a value that cannot go back.
std::string sid_of(const std::string& set_cookie) {
  const std::string pair = set_cookie.substr(0, set_cookie.find(';'));
  const std::size_t equals = pair.find('=');
  if (equals == std::string::npos || trim_ascii_blanks(pair.substr(0, equals)) != "SID") return std::string();
  const std::string value = trim_ascii_blanks(pair.substr(equals + 1));
  return is_cookie_value(value) ? value : std::string();
}

// The answer's text without the blanks and line ends around it.
std::string answer_text(const std::string& body) { return std::string(trim_ascii(body, " \t\r\n", " \t\r\n")); }

HttpRequest form_request(const DownloadClientSettings& client, const char* path, std::string form) {
  return client.post(path, "application/x-www-form-urlencoded", std::move(form));
}

}  // namespace

HttpRequest qbittorrent_login_request(const DownloadClientSettings& client) {
  return form_request(client, "/api/v2/auth/login",
                      "username=" + link_value(client.user) + "&password=" + link_value(client.password));
}

std::optional<ClientOutcome> read_qbittorrent_login(const HttpReply& reply, std::string& sid) {
  sid.clear();
  const std::string text = answer_text(reply.body);
  if (reply.status == 403 || (reply.status == 200 && text == "Fails.")) return ClientOutcome::kLoginRefused;
  if (reply.status != 200 || text != "Ok.") return ClientOutcome::kUnreadable;
  if (const std::optional<std::string> cookie = reply.header(kSetCookieHeader)) sid = sid_of(*cookie);
  return std::nullopt;
}

HttpRequest qbittorrent_add_request(const DownloadClientSettings& client, const Text& link, const std::string& sid) {
  HttpRequest request = form_request(client, "/api/v2/torrents/add", "urls=" + link_value(link));
  if (!sid.empty()) request.headers.emplace_back("Cookie", "SID=" + sid);
  return request;
}

ClientOutcome read_qbittorrent_add(const HttpReply& reply) {
  const std::string text = answer_text(reply.body);
  if (reply.status == 403) return ClientOutcome::kLoginRefused;
  if (reply.status == 200 && text == "Ok.") return ClientOutcome::kSent;
  if (reply.status == 200 && text == "Fails.") return ClientOutcome::kLinkRefused;
  return ClientOutcome::kUnreadable;
}
