#include "search/host_port.h"

#include <string>

#include "text/decimal.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool is_hex_digit(char c) { return is_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

}  // namespace

bool is_host_name(const Text& host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    for (size_t i = 1; i + 1 < host.size(); ++i) {
      const char c = host[i];
      if (!is_hex_digit(c) && c != ':' && c != '.') return false;
    }
    return true;
  }
  for (char c : host) {
    if (!is_digit(c) && !is_letter(c) && c != '-' && c != '.' && c != '_') return false;
  }
  return true;
}

std::optional<Text> port_number(const Text& port) {
  const std::optional<long> value = decimal_in_range(port, 5, 1, 65535);
  if (!value) return std::nullopt;
  return std::to_string(*value);
}
