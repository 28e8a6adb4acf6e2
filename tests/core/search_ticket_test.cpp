/*
 * Checks that taking a ticket makes the previous one stale, and that a fetch's head has one
 * deadline counted from its start while the body's deadline moves a limit past each moment another
 * kilobyte has arrived.
 */
#include "search/run/search_ticket.h"

#include <gtest/gtest.h>

#include <chrono>

#include "search/fetch/fetch_deadlines.h"

namespace {

// Each new ticket makes the one before it stale at once, and only the newest
// is the newest.
TEST(SearchTickets, TheNewestTicketMakesTheOneBeforeStale) {
  SearchTickets tickets;
  const auto first = tickets.take();
  const auto second = tickets.take();
  EXPECT_TRUE(first->stale.stopped());
  EXPECT_FALSE(second->stale.stopped());
  EXPECT_TRUE(tickets.is_newest(second->number));
  EXPECT_FALSE(tickets.is_newest(first->number));
  const auto third = tickets.take();
  EXPECT_TRUE(second->stale.stopped());
  EXPECT_FALSE(third->stale.stopped());
  EXPECT_TRUE(tickets.is_newest(third->number));
  EXPECT_EQ(tickets.newest(), third->number);
}

TEST(FetchDeadlines, TheHeadSharesOneLimitAndTheBodyMustKeepItsPace) {
  using Clock = FetchDeadlines::Clock;
  using std::chrono::milliseconds;
  const Clock::time_point start{};
  FetchDeadlines deadlines(std::chrono::seconds(2), start);
  EXPECT_EQ(deadlines.head_deadline(), start + milliseconds(2000));

  deadlines.head_came(start + milliseconds(1900));
  // The body's first deadline is the head's arrival plus the limit: 1900 + 2000 = 3900 ms.
  EXPECT_EQ(deadlines.body_deadline(), start + milliseconds(3900));
  deadlines.body_grew(1023, start + milliseconds(2500));  // less than 1 KB: no more time
  EXPECT_EQ(deadlines.body_deadline(), start + milliseconds(3900));
  deadlines.body_grew(1024, start + milliseconds(3000));
  EXPECT_EQ(deadlines.body_deadline(), start + milliseconds(5000));
  // Byte counts are running totals: 2047 is only 1023 past the 1024 marked at 3000 ms, so the
  // deadline stays at 5000 ms.
  deadlines.body_grew(2047, start + milliseconds(4000));  // counted from the last mark
  EXPECT_EQ(deadlines.body_deadline(), start + milliseconds(5000));
  // Any growth of a kilobyte or more gives this moment plus the limit: 4900 + 2000 = 6900 ms.
  deadlines.body_grew(900000, start + milliseconds(4900));
  EXPECT_EQ(deadlines.body_deadline(), start + milliseconds(6900));
  EXPECT_EQ(deadlines.head_deadline(), start + milliseconds(2000));
}

}  // namespace
