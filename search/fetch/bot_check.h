#pragma once
// Sites behind a bot check answer a search with a challenge page (a form or
// script that a browser runs) instead of the results. Such a page has no
// hits and would read as "nothing found"; it is told as a bot check instead,
// and the search tries the site's next address, which may not check.
#include <string>

// Whether a page's bytes hold the marks of a challenge: the form or script
// of the common bot checks (Cloudflare's challenge and Turnstile, reCAPTCHA,
// hCaptcha) within its first megabyte. The marks are ASCII, so the page's
// encoding does not matter.
bool holds_bot_check_marks(const std::string& page);

// Whether a `cf-mitigated` header's value says the answer is a challenge.
bool is_challenge_header(const std::string& value);
