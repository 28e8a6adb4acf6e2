#pragma once
// Numbers the user or a site writes as text: decimal digits only.
#include <cstddef>
#include <optional>
#include <string_view>

// The number `digits` holds, when it is decimal digits only (no sign, no
// spaces), at most `most_digits` of them, and lies from `least` to `most`.
inline std::optional<long> decimal_in_range(std::string_view digits, std::size_t most_digits, long least, long most) {
  if (digits.empty() || digits.size() > most_digits || most_digits > 9) return std::nullopt;
  long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < least || value > most) return std::nullopt;
  return value;
}
