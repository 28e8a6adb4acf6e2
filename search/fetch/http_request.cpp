/*
 * Builds the exact bytes of a request: the request line, the fixed agent and accept headers, Host,
 * a named proxy's headers, the request's own headers and, with a body, its length and the body.
 * host_header also feeds the proxied request line. request_further_headers leaves out any header
 * holding CR or LF. base64 encodes logins for Proxy-Authorization and basic_credentials.
 */
#include "search/fetch/http_request.h"

#include <string_view>

#include "search/fetch/host_port.h"

namespace {

// Each 3 bytes become 4 digits of 6 bits; a last group of 1 byte ends in "==", of 2 bytes in "=".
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

bool holds_line_break(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::string host_header(const HttpTarget& target) {
  std::string text = host_in_brackets(target.host);
  // Only port 80 is left out, so a secure target on 443 is written "host:443".
  if (target.port != 80) text += ":" + std::to_string(target.port);
  return text;
}

std::string request_further_headers(const HttpRequest& request) {
  std::string text;
  for (const auto& [name, value] : request.headers) {
    if (name.empty() || holds_line_break(name) || holds_line_break(value)) continue;
    text += name + ": " + value + "\r\n";
  }
  if (request.has_body() && !request.content_type.empty() && !holds_line_break(request.content_type)) {
    text += "Content-Type: " + request.content_type + "\r\n";
  }
  return text;
}

std::string http_request_text(const HttpRequest& request, const ProxySetting& proxy) {
  const HttpTarget& target = request.target;
  // Only a named proxy changes the request; any other kind sends a path-only request line.
  const bool proxied = proxy.kind == ProxySetting::Kind::kNamed;
  const std::string site = host_header(target);
  std::string text =
      request.method + " " + (proxied ? "http://" + site + target.path : target.path) + " HTTP/1.0\r\n";
  text += "User-Agent: " + std::string(kUserAgent) + "\r\n";
  text += kRequestHeaders;
  text += "Host: " + site + "\r\n";
  if (proxied) {
    text += "Pragma: no-cache\r\n";
    if (!proxy.user.empty()) {
      text += "Proxy-Authorization: Basic " + base64(proxy.user + ":" + proxy.password) + "\r\n";
    }
  }
  text += request_further_headers(request);
  // Without a body, no Content-Length is sent, and the blank line ends the request.
  if (request.has_body()) text += "Content-Length: " + std::to_string(request.body.size()) + "\r\n";
  return text + "\r\n" + request.body;
}

std::string http_request_text(const HttpTarget& target, const ProxySetting& proxy) {
  HttpRequest request;
  request.target = target;
  return http_request_text(request, proxy);
}

std::string basic_credentials(const std::string& user, const std::string& password) {
  return "Basic " + base64(user + ":" + password);
}
