/*
 * Judges a fetch's outcome: whether to try a site's next address, whether the site itself
 * answered, and the order in which its addresses are tried.
 */
#include "search/address_rotation.h"

bool try_next_address(FetchOutcome outcome, int http_status) {
  switch (outcome) {
    case FetchOutcome::kUnreachable:
    case FetchOutcome::kNoAnswer:
      return true;
    case FetchOutcome::kWhole:
    case FetchOutcome::kIncomplete:
      // A reply that arrived moves on only for a server error, so 503 gives true and 404 gives
      // false.
      return http_status >= 500 && http_status <= 599;
    case FetchOutcome::kProxyUnreachable:
    case FetchOutcome::kProxyRefused:
    case FetchOutcome::kCertificateInvalid:
    case FetchOutcome::kStopped:
    case FetchOutcome::kProxyUnusable:
      return false;
  }
  return false;
}

bool site_answered(FetchOutcome outcome, int http_status) {
  return (outcome == FetchOutcome::kWhole || outcome == FetchOutcome::kIncomplete) &&
         !try_next_address(outcome, http_status);
}

std::vector<std::size_t> address_order(std::size_t count, std::size_t first) {
  if (first >= count) first = 0;
  std::vector<std::size_t> order;
  order.reserve(count);
  // Wraps round, so count 3 and first 2 give 2, 0, 1.
  for (std::size_t i = 0; i < count; ++i) order.push_back((first + i) % count);
  return order;
}
