#include "search/fetch/connect_attempts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Clock = ConnectAttempts::Clock;
using std::chrono::milliseconds;

// What a connection sees, moment by moment: which addresses it starts, when
// it waits until, and when it gives up.
TEST(ConnectAttempts, TheNextAddressIsTriedAQuarterSecondAfterTheLastOrAtOnceWhenItFails) {
  const Clock::time_point t0{};
  ConnectAttempts plan(3, 64);
  EXPECT_EQ(plan.due(t0), std::optional<std::size_t>(0));
  EXPECT_EQ(plan.due(t0), std::nullopt);                 // the first is under way
  EXPECT_EQ(plan.next_due(), t0 + milliseconds(250));
  EXPECT_EQ(plan.due(t0 + milliseconds(249)), std::nullopt);
  // The first drops the connection silently: the second 250 ms later.
  EXPECT_EQ(plan.due(t0 + milliseconds(250)), std::optional<std::size_t>(1));
  // The second is refused at once: the third is due now, not 250 ms on.
  plan.failed();
  EXPECT_EQ(plan.due(t0 + milliseconds(260)), std::nullopt);  // the first is still under way
  EXPECT_EQ(plan.next_due(), t0 + milliseconds(500));
  plan.failed();                                        // the first is refused too
  EXPECT_EQ(plan.next_due(), t0 + milliseconds(250));   // due already
  EXPECT_EQ(plan.due(t0 + milliseconds(270)), std::optional<std::size_t>(2));
  EXPECT_FALSE(plan.exhausted());
  EXPECT_EQ(plan.next_due(), Clock::time_point::max());  // none left to start
  plan.failed();
  EXPECT_TRUE(plan.exhausted());
}

TEST(ConnectAttempts, NoMoreThanItsMostAreUnderWayAndNoAddressMeansExhausted) {
  const Clock::time_point t0{};
  ConnectAttempts two(5, 2);
  EXPECT_EQ(two.due(t0), std::optional<std::size_t>(0));
  EXPECT_EQ(two.due(t0 + milliseconds(300)), std::optional<std::size_t>(1));
  EXPECT_EQ(two.due(t0 + milliseconds(600)), std::nullopt);
  EXPECT_EQ(two.next_due(), Clock::time_point::max());
  two.failed();
  EXPECT_EQ(two.due(t0 + milliseconds(600)), std::optional<std::size_t>(2));

  ConnectAttempts none(0, 64);
  EXPECT_EQ(none.due(t0), std::nullopt);
  EXPECT_TRUE(none.exhausted());
}

}  // namespace
