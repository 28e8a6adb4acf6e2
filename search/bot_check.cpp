/*
 * Spots a bot check by fixed markers in a page's HTML, and a header value that reads "challenge"
 * in any ASCII case after trimming spaces and tabs.
 */
#include "search/bot_check.h"

#include "text/ascii.h"

bool holds_bot_check_marks(const std::string& page) {
  static const char* const kMarks[] = {
      "id=\"challenge-form\"", "/cdn-cgi/challenge-platform/", "cf_chl_opt", "class=\"cf-turnstile\"",
      "class=\"g-recaptcha\"", "class=\"h-captcha\"",
  };
  for (const char* mark : kMarks) {
    if (page.find(mark) != std::string::npos) return true;
  }
  return false;
}

bool is_challenge_header(const std::string& value) {
  const size_t start = value.find_first_not_of(" \t");
  const size_t end = value.find_last_not_of(" \t");
  // An empty or all-blank value has no start, so it is never a challenge.
  return start != std::string::npos && lower_ascii(value.substr(start, end - start + 1)) == "challenge";
}
