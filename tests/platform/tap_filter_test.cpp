#include "platform/tap_filter.h"

#include <gtest/gtest.h>

namespace rivuk {
namespace {

using std::chrono::milliseconds;

TEST(TapFilter, ATapSoonAfterAndNearTheOneBeforeIsTheSameTap) {
  struct Tap {
    int atMs;
    double x, y;
    bool counts;
  };
  // A cell is 32 units wide.
  const Tap taps[] = {
      {0, 100, 100, true},     {120, 110, 95, false},  // the second half of a double tap
      {1000, 100, 100, true},                          // slower
      {1300, 130, 110, false},  // 300 ms and within a cell (31.6 units) still
      {1601, 130, 110, true},   // 301 ms after the one before
      {1700, 300, 110, true},   // quick, but another place
      {1750, 300, 143, true},   // 33 units below: another cell's reach
      {1800, 300, 143, false},
  };
  TapFilter filter;
  const TapFilter::Clock::time_point start{};
  for (const Tap& tap : taps) {
    EXPECT_EQ(filter.counts(tap.x, tap.y, 32, start + milliseconds(tap.atMs)), tap.counts)
        << "the tap at " << tap.atMs << " ms";
  }
}

}  // namespace
}  // namespace rivuk
