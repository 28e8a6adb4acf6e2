#include "search/search_ticket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "search/fetch/fetch_deadlines.h"
#include "search/fetch/stop_signal.h"

namespace {

// Each new ticket makes the one before it stale at once and wakes whatever
// that search waits on; a waker that has been let go never runs.
TEST(SearchTickets, TheNewestTicketStopsTheOneBeforeAndWakesItsWaits) {
  SearchTickets tickets;
  std::vector<std::string> woken;
  const auto first = tickets.take();
  const auto second = tickets.take();
  EXPECT_TRUE(first->stale.stopped());
  EXPECT_FALSE(second->stale.stopped());
  EXPECT_TRUE(tickets.is_newest(second->number));
  EXPECT_FALSE(tickets.is_newest(first->number));

  auto kept = second->stale.when_stopped([&] { woken.push_back("kept"); });
  {
    auto let_go = second->stale.when_stopped([&] { woken.push_back("let go"); });
  }
  // Registered once stopped: runs at once.
  auto late = first->stale.when_stopped([&] { woken.push_back("late"); });
  EXPECT_EQ(woken, std::vector<std::string>{"late"});

  const auto third = tickets.take();
  EXPECT_EQ(woken, (std::vector<std::string>{"late", "kept"}));
  EXPECT_TRUE(second->stale.stopped());
  EXPECT_TRUE(tickets.is_newest(third->number));
}

// A registration that goes while the ticket is being stopped on another
// thread either ran its waker whole or never runs it.
TEST(SearchTickets, AWakerNeverRunsAfterItsRegistrationWent) {
  for (int round = 0; round < 200; ++round) {
    SearchTickets tickets;
    const auto ticket = tickets.take();
    auto woken = std::make_unique<int>(0);
    int* target = woken.get();
    auto registration = std::make_unique<StopSignal::Registration>(ticket->stale.when_stopped([target] { ++*target; }));
    std::thread newer([&] { tickets.take(); });
    registration.reset();
    const int seen = *woken;  // the waker, if it ran, has finished
    woken.reset();
    newer.join();
    EXPECT_LE(seen, 1);
  }
}

TEST(FetchDeadlines, TheHeadSharesOneLimitAndTheBodyMustKeepItsPace) {
  using Clock = FetchDeadlines::Clock;
  using std::chrono::milliseconds;
  const Clock::time_point start{};
  FetchDeadlines deadlines(std::chrono::seconds(2), start);
  EXPECT_EQ(deadlines.head_deadline(), start + milliseconds(2000));

  deadlines.head_came(start + milliseconds(1900));
  EXPECT_EQ(deadlines.body_deadline(), start + milliseconds(3900));
  deadlines.body_grew(1023, start + milliseconds(2500));  // less than 1 KB: no more time
  EXPECT_EQ(deadlines.body_deadline(), start + milliseconds(3900));
  deadlines.body_grew(1024, start + milliseconds(3000));
  EXPECT_EQ(deadlines.body_deadline(), start + milliseconds(5000));
  deadlines.body_grew(2047, start + milliseconds(4000));  // counted from the last mark
  EXPECT_EQ(deadlines.body_deadline(), start + milliseconds(5000));
  deadlines.body_grew(900000, start + milliseconds(4900));
  EXPECT_EQ(deadlines.body_deadline(), start + milliseconds(6900));
  EXPECT_EQ(deadlines.head_deadline(), start + milliseconds(2000));
}

}  // namespace
