#pragma once
// The host and port of an address the user writes in the settings file: the
// search site's or a proxy's.
#include <cstdint>
#include <optional>

#include "text/text.h"

// A host name or IPv4 address (letters, digits, '-', '.', '_'), or an IPv6
// address in brackets.
bool is_host_name(const Text& host);

// An IPv6 address without its brackets ("[::1]" gives "::1"); any other host
// as it is.
Text without_brackets(const Text& host);

// A host as an address writes it: an IPv6 address (a host with a ':') in
// brackets, any other as it is.
Text host_in_brackets(const Text& host);

// 1 to 65535 in at most five decimal digits; nothing otherwise.
std::optional<std::uint16_t> port_value(const Text& port);
// The same written again without leading zeros.
std::optional<Text> port_number(const Text& port);

// "host" or "host:port", as written after a scheme and a login: split at the
// last ':' outside an IPv6 address's brackets and checked, each problem naming
// the value as `shown` does ("地址“…”", "代理“…”"). Without a port,
// `missing_port` (what follows `shown`) is the problem when it is given.
struct HostPortRead {
  Text host;                 // an IPv6 address with its brackets
  std::optional<Text> port;  // as port_number writes it; none when left out
  Text problem;              // empty when both are sound
};
HostPortRead read_host_port(const Text& text, const Text& shown, const char* missing_port = nullptr);
