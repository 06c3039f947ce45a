#include "platform/pacer.h"

#include <gtest/gtest.h>

namespace rivuk {
namespace {

using std::chrono::milliseconds;

TEST(PollPacer, PollsFallDueOnAFixedGridThatLatenessDoesNotShift) {
  const PollPacer::Clock::time_point start{};
  PollPacer pacer(start);
  EXPECT_EQ(pacer.nextDue(start), start + milliseconds(1));
  EXPECT_EQ(pacer.nextDue(start + milliseconds(1)), start + milliseconds(2));
  // Three milliseconds late: the next polls are already due, and the grid stays put.
  EXPECT_EQ(pacer.nextDue(start + milliseconds(5)), start + milliseconds(3));
  EXPECT_EQ(pacer.nextDue(start + milliseconds(5)), start + milliseconds(4));
  EXPECT_EQ(pacer.nextDue(start + milliseconds(5)), start + milliseconds(5));
  EXPECT_EQ(pacer.nextDue(start + milliseconds(5)), start + milliseconds(6));
}

TEST(PollPacer, FarBehindItStartsAfresh) {
  const PollPacer::Clock::time_point start{};
  PollPacer pacer(start);
  pacer.nextDue(start);
  const auto late = start + std::chrono::seconds(30);
  EXPECT_EQ(pacer.nextDue(late), late);
  EXPECT_EQ(pacer.nextDue(late), late + milliseconds(1));
}

}  // namespace
}  // namespace rivuk
