/*
 * Holds the outcome table built from QUENLIT_CLIENT_OUTCOMES, turns an outcome into the status
 * words shown to the user, and maps how an HTTP exchange ended onto a send's outcome. A nullopt
 * from exchange_failure means a whole answer came that the client's own rules must read.
 */
#include "search/download/client_outcome.h"

#include <iterator>

namespace {

constexpr ClientOutcomeRow kOutcomes[] = {
#define QUENLIT_CLIENT_OUTCOME_ROW(kind, name, before, after) {ClientOutcome::kind, name, before, after},
    QUENLIT_CLIENT_OUTCOMES(QUENLIT_CLIENT_OUTCOME_ROW)
#undef QUENLIT_CLIENT_OUTCOME_ROW
};

}  // namespace

const ClientOutcomeRow& client_outcome_row(ClientOutcome outcome) {
  for (const ClientOutcomeRow& row : kOutcomes) {
    if (row.outcome == outcome) return row;
  }
  // A value that matches no row gets the last row, kUnreadable.
  return kOutcomes[std::size(kOutcomes) - 1];
}

Text client_outcome_text(ClientOutcome outcome, const Text& client_name) {
  const ClientOutcomeRow& row = client_outcome_row(outcome);
  // The one outcome without a client names none.
  if (outcome == ClientOutcome::kNoClient) return row.before_name;
  // For example, kNoAnswer with "aria2" gives "" + "aria2" + " 没有响应".
  return row.before_name + client_name + row.after_name;
}

std::optional<ClientOutcome> exchange_failure(const HttpReply& reply) {
  switch (reply.outcome) {
    case FetchOutcome::kWhole:
      // A whole 3xx answer is a redirect that is never followed. Any other status, a 404 included,
      // gives nullopt and is left to the client's rules.
      if (reply.status >= 300 && reply.status < 400) return ClientOutcome::kRedirected;
      return std::nullopt;
    case FetchOutcome::kUnreachable:
      return ClientOutcome::kUnreachable;
    case FetchOutcome::kNoAnswer:
      return ClientOutcome::kNoAnswer;
    case FetchOutcome::kProxyUnreachable:
      return ClientOutcome::kProxyUnreachable;
    case FetchOutcome::kProxyRefused:
      return ClientOutcome::kProxyRefused;
    case FetchOutcome::kCertificateInvalid:
      return ClientOutcome::kCertificateInvalid;
    case FetchOutcome::kProxyUnusable:
    case FetchOutcome::kSettingsUnreadable:
      return ClientOutcome::kSettingsRefused;
    // These four reach the kUnreadable at the end: bytes came, but not as an answer that could be
    // read.
    case FetchOutcome::kIncomplete:
    case FetchOutcome::kUnreadableCoding:
    case FetchOutcome::kInsecureRedirect:
    case FetchOutcome::kBotCheck:
      break;
  }
  return ClientOutcome::kUnreadable;
}
