/*
 * Checks the host and port a user writes for an address in the settings. The host is judged only
 * by its characters, and the port is parsed and given back rewritten.
 */
#include "search/host_port.h"

#include <string>

#include "text/ascii.h"
#include "text/decimal.h"

bool is_host_name(const Text& host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    // "[]" is too short: at least one character must sit between the brackets, and no order of the
    // characters inside is checked.
    if (host.size() < 3 || host.back() != ']') return false;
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

std::optional<Text> port_number(const Text& port) {
  const std::optional<long> value = decimal_in_range(port, 5, 1, 65535);
  if (!value) return std::nullopt;
  return std::to_string(*value);
}
