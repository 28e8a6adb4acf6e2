#include "search/fetch/address_rotation.h"

bool try_next_address(FetchOutcome outcome, int http_status) {
  const FetchOutcomeRow& row = fetch_outcome_row(outcome);
  if (row.failure) return row.try_next;
  // An answer: only a busy or failing site (5xx) or one that limits how
  // often it is asked (429) may be better at another address.
  return (http_status >= 500 && http_status <= 599) || http_status == 429;
}

bool site_answered(FetchOutcome outcome, int http_status) {
  return (outcome == FetchOutcome::kWhole || outcome == FetchOutcome::kIncomplete) &&
         !try_next_address(outcome, http_status);
}

std::vector<std::size_t> address_order(std::size_t count, std::size_t first) {
  if (first >= count) first = 0;
  std::vector<std::size_t> order;
  order.reserve(count);
  for (std::size_t i = 0; i < count; ++i) order.push_back((first + i) % count);
  return order;
}
