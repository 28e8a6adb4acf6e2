#pragma once
// What one fetch of a result page brought back: the body and how the exchange
// ended, so that a failure is told as a failure and never as an empty page.
#include <string>

enum class FetchOutcome {
  kWhole,        // the site answered and the body arrived to its end
  kIncomplete,   // the site answered, but the body stopped short: closed before
                 // its announced length, less than 1 KB came within a span of
                 // the time limit, or it was cut at the size limit
  kUnreachable,  // no answer at all: name not found, refused, closed or reset
                 // before answering, a TLS failure, an address that cannot be asked
  kNoAnswer,     // connected, but no answer came within the time limit
  // Through a proxy (named in the settings or the system's):
  kProxyUnreachable,   // the proxy could not be connected (or its name not found)
  kProxyRefused,       // the proxy wants a login, or refused the one given
  kCertificateInvalid, // the site's certificate is not trusted, has expired or
                       // names another host (never worked around)
  kInsecureRedirect,   // an https page redirected to an http address: not followed
  kBotCheck,           // the site answered with a bot check instead of the page
  kUnreadableCoding,   // the page came in a content coding the program did not ask for (br, zstd...)
  kProxyUnusable,      // the settings ask for a proxy that cannot be used: nothing was sent
  kSettingsUnreadable, // the settings file could not be read: nothing was sent
};

// What each outcome means to a search: one row each (search/fetch/fetch_outcomes.cpp).
struct FetchOutcomeRow {
  FetchOutcome outcome;
  const char* name;     // a word for messages and tests
  const char* failure;  // why the search failed, after "搜索失败：" in the status line; null when the site gave a page
  bool try_next;        // whether the search goes on to the site's next address
};
const FetchOutcomeRow& fetch_outcome_row(FetchOutcome outcome);

struct FetchResult {
  std::string body;  // the bytes that arrived, whatever the outcome
  FetchOutcome outcome = FetchOutcome::kUnreachable;
  int http_status = 0;  // the answer's status code; 0 when there was no answer or it had none
};
