#include "search/fetch/proxy_bypass.h"

#include "text/ascii.h"

namespace {

// '*' stands for any run of characters; the rest compare ignoring case.
bool wildcard_match(const Text& pattern, const Text& text) {
  size_t p = 0, t = 0, star = Text::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && lower_ascii(pattern[p]) == lower_ascii(text[t])) {
      ++p;
      ++t;
    } else if (star != Text::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool host_bypasses_proxy(const Text& bypass_list, const Text& host) {
  size_t start = 0;
  while (start < bypass_list.size()) {
    size_t end = bypass_list.find_first_of("; \t\r\n", start);
    if (end == Text::npos) end = bypass_list.size();
    Text entry = bypass_list.substr(start, end - start);
    start = end + 1;
    if (entry.empty()) continue;
    for (const char* scheme : {"http://", "https://"}) {
      if (lower_ascii(entry).rfind(scheme, 0) == 0) entry = entry.substr(Text(scheme).size());
    }
    if (lower_ascii(entry) == "<local>") {
      if (host.find('.') == Text::npos && host.find(':') == Text::npos) return true;
      continue;
    }
    if (wildcard_match(entry, host)) return true;
  }
  return false;
}
