#include "search/fetch/bot_check.h"

#include <algorithm>
#include <string_view>

#include "text/ascii.h"

bool holds_bot_check_marks(const std::string& page) {
  // A challenge is a small page of its own, its marks in its first kilobytes;
  // a page of tens of megabytes is looked through only as far as a challenge
  // could reach, not six times to its end for every search.
  constexpr size_t kChallengeReach = 1 << 20;
  const std::string_view start(page.data(), std::min(page.size(), kChallengeReach));
  static const char* const kMarks[] = {
      "id=\"challenge-form\"", "/cdn-cgi/challenge-platform/", "cf_chl_opt", "class=\"cf-turnstile\"",
      "class=\"g-recaptcha\"", "class=\"h-captcha\"",
  };
  for (const char* mark : kMarks) {
    if (start.find(mark) != std::string::npos) return true;
  }
  return false;
}

bool is_challenge_header(const std::string& value) { return lower_ascii(trim_ascii_blanks(value)) == "challenge"; }
