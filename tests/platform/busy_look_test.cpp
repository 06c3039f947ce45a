#include "platform/busy_look.h"

#include <gtest/gtest.h>

namespace rivuk {
namespace {

using std::chrono::milliseconds;
using Clock = BusyLook::Clock;

const Clock::time_point t0{};
constexpr milliseconds kInterval = Platform::kBusyLookInterval;

TEST(BusyLook, GoesAheadOnceAnIntervalHasPassedSinceAnyLookAtTheInput) {
  BusyLook look(t0);
  EXPECT_FALSE(look.due(t0));
  EXPECT_FALSE(look.due(t0 + kInterval - milliseconds(1)));
  EXPECT_TRUE(look.due(t0 + kInterval));  // the interval itself is enough
  // That look counts: the next is an interval after it, not after the start.
  EXPECT_FALSE(look.due(t0 + 2 * kInterval - milliseconds(1)));
  EXPECT_TRUE(look.due(t0 + 2 * kInterval + milliseconds(3)));
  // A poll's look counts as well.
  look.looked(t0 + 5 * kInterval);
  EXPECT_FALSE(look.due(t0 + 6 * kInterval - milliseconds(1)));
  EXPECT_TRUE(look.due(t0 + 6 * kInterval));
}

}  // namespace
}  // namespace rivuk
