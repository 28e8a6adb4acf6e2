/*
 * Checks the rules that move a search from one of a site's addresses to the next. One test covers
 * which fetch outcome and status send it on, and which count as the site having answered. The
 * other covers the order the addresses are tried in, starting from the one that answered last.
 */
#include "search/fetch/address_rotation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(AddressRotation, WhatSendsASearchOnToTheNextAddress) {
  // Each row gives an outcome, an HTTP status, whether to try the next address and whether the
  // site answered. In no row are both true, and the proxy and redirect rows have both false.
  const struct {
    FetchOutcome outcome;
    int status;
    bool next;
    bool answered;
  } cases[] = {
      {FetchOutcome::kUnreachable, 0, true, false},
      {FetchOutcome::kNoAnswer, 0, true, false},
      {FetchOutcome::kWhole, 500, true, false},
      {FetchOutcome::kWhole, 502, true, false},
      {FetchOutcome::kWhole, 503, true, false},
      {FetchOutcome::kIncomplete, 599, true, false},
      {FetchOutcome::kWhole, 200, false, true},
      {FetchOutcome::kWhole, 0, false, true},  // an answer without a status line
      {FetchOutcome::kIncomplete, 200, false, true},
      {FetchOutcome::kWhole, 404, false, true},
      {FetchOutcome::kWhole, 302, false, true},
      {FetchOutcome::kWhole, 600, false, true},
      {FetchOutcome::kWhole, 499, false, true},
      {FetchOutcome::kWhole, 403, false, true},
      // a rate limit, a bot check, a bad certificate or a coding not asked
      // for may be one mirror's own
      {FetchOutcome::kWhole, 429, true, false},
      {FetchOutcome::kBotCheck, 403, true, false},
      {FetchOutcome::kCertificateInvalid, 0, true, false},
      {FetchOutcome::kUnreadableCoding, 200, true, false},
      // the next address would meet the same proxy, or the same refusal
      {FetchOutcome::kProxyUnreachable, 0, false, false},
      {FetchOutcome::kProxyRefused, 407, false, false},
      {FetchOutcome::kInsecureRedirect, 302, false, false},
      {FetchOutcome::kProxyUnusable, 0, false, false},
  };
  // Prints the outcome as its number beside the status, so a failing row can be found.
  for (const auto& c : cases) {
    EXPECT_EQ(try_next_address(c.outcome, c.status), c.next) << static_cast<int>(c.outcome) << " " << c.status;
    EXPECT_EQ(site_answered(c.outcome, c.status), c.answered) << static_cast<int>(c.outcome) << " " << c.status;
  }
}

TEST(AddressRotation, TheAddressThatAnsweredLastComesFirstThenTheRestInTurn) {
  // Each row gives an address count, the index that answered last and the expected order. An index
  // at or past the count (3 of 3, 99 of 2) starts from 0, and zero addresses give an empty order.
  const struct {
    size_t count;
    size_t first;
    std::vector<size_t> order;
  } cases[] = {
      {0, 0, {}},
      {1, 0, {0}},
      {3, 0, {0, 1, 2}},
      {3, 1, {1, 2, 0}},
      {3, 2, {2, 0, 1}},
      {3, 3, {0, 1, 2}},  // outside the list
      {2, 99, {0, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(address_order(c.count, c.first), c.order) << c.count << " " << c.first;
  }
}

}  // namespace
