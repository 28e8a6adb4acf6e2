/*
 * Checks and splits the host and port a user writes in the settings, naming the written value in
 * each problem message. read_host_port splits at the last colon outside an IPv6 address's
 * brackets, then checks the port through port_number and the host through is_host_name.
 */
#include "search/fetch/host_port.h"

#include <string>

#include "text/ascii.h"
#include "text/characters.h"
#include "text/decimal.h"

bool is_host_name(const Text& host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    // Only the characters between the brackets are looked at: hex digits, ':' and '.'.
    for (size_t i = 1; i + 1 < host.size(); ++i) {
      const char c = host[i];
      if (!is_hex_digit(c) && c != ':' && c != '.') return false;
    }
    return true;
  }
  for (char c : host) {
    if (!is_ascii_digit(c) && !is_ascii_letter(c) && c != '-' && c != '.' && c != '_') return false;
  }
  return true;
}

Text without_brackets(const Text& host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
  return host;
}

Text host_in_brackets(const Text& host) { return host.find(':') != Text::npos ? "[" + host + "]" : host; }

std::optional<std::uint16_t> port_value(const Text& port) {
  // At most five digits and 1 to 65535; port_number then rewrites "080" as "80".
  const std::optional<long> value = decimal_in_range(port, 5, 1, 65535);
  if (!value) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

std::optional<Text> port_number(const Text& port) {
  const std::optional<std::uint16_t> value = port_value(port);
  if (!value) return std::nullopt;
  return std::to_string(*value);
}

HostPortRead read_host_port(const Text& text, const Text& shown, const char* missing_port) {
  HostPortRead read;
  read.host = text;
  const size_t bracket = find_char(text, ']');
  const size_t colon = text.rfind(':');
  // A colon before the ']' lies inside an IPv6 address: "[::1]" keeps no port, and "[::1]:8080"
  // gives port 8080.
  if (colon != Text::npos && (bracket == Text::npos || colon > bracket)) {
    read.host = text.substr(0, colon);
    const Text port = text.substr(colon + 1);
    read.port = port_number(port);
    if (!read.port) {
      read.problem = shown + "的端口“" + port + "”不是 1 到 65535 之间的数";
      return read;
    }
  } else if (missing_port) {
    read.problem = shown + missing_port;
    return read;
  }
  // Reached with a port too: ":80" leaves an empty host.
  if (read.host.empty()) {
    read.problem = shown + "中没有主机名";
  } else if (!is_host_name(read.host)) {
    read.problem = shown + "的主机名“" + read.host + "”中有不能用的字符（只能用字母、数字、“-”、“_”和“.”）";
  }
  return read;
}
