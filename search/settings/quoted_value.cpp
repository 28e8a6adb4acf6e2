#include "search/settings/quoted_value.h"

#include "text/characters.h"

namespace {

// A line with what may be a proxy's login ("user:password@host") shows
// "user:***@host": a password stays in the file.
Text without_password(Text text) {
  const size_t at = text.rfind('@');
  if (at == Text::npos) return text;
  const size_t scheme = text.find("://");
  const size_t colon = text.find(':', scheme == Text::npos || scheme > at ? 0 : scheme + 3);
  if (colon < at) text.replace(colon + 1, at - colon - 1, "***");
  return text;
}

}  // namespace

Text quoted(const Text& whole) {
  constexpr size_t kMostQuotedCharacters = 60;
  const Text text = without_password(whole);
  size_t end = 0;
  for (size_t n = 0; end < text.size() && n < kMostQuotedCharacters; ++n) end = next_char(text, end);
  return "“" + text.substr(0, end) + (end < text.size() ? "……" : "") + "”";
}
