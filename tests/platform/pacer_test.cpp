#include "platform/pacer.h"

#include <gtest/gtest.h>

namespace rivuk {
namespace {

using std::chrono::milliseconds;

// One poll at a time: take the next slot, then wait until it is due.
PollPacer::Clock::time_point nextDue(PollPacer& pacer, PollPacer::Clock::time_point now) {
  pacer.take(pacer.lastSlot() + 1, now);
  return pacer.dueAt(pacer.lastSlot());
}

TEST(PollPacer, PollsFallDueOnAFixedGridThatLatenessDoesNotShift) {
  const PollPacer::Clock::time_point start{};
  PollPacer pacer(start);
  EXPECT_EQ(nextDue(pacer, start), start + milliseconds(1));
  EXPECT_EQ(nextDue(pacer, start + milliseconds(1)), start + milliseconds(2));
  // Three milliseconds late: the next polls are already due, and the grid stays put.
  EXPECT_EQ(nextDue(pacer, start + milliseconds(5)), start + milliseconds(3));
  EXPECT_EQ(nextDue(pacer, start + milliseconds(5)), start + milliseconds(4));
  EXPECT_EQ(nextDue(pacer, start + milliseconds(5)), start + milliseconds(5));
  EXPECT_EQ(nextDue(pacer, start + milliseconds(5)), start + milliseconds(6));
}

TEST(PollPacer, FarBehindItStartsAfresh) {
  const PollPacer::Clock::time_point start{};
  PollPacer pacer(start);
  nextDue(pacer, start);
  const auto late = start + std::chrono::seconds(30);
  EXPECT_EQ(nextDue(pacer, late), late);
  EXPECT_EQ(nextDue(pacer, late), late + milliseconds(1));
}

using std::chrono::microseconds;
using std::chrono::seconds;

TEST(PollPacer, SlotNIsDueNPeriodsAfterTheStart) {
  const PollPacer::Clock::time_point start{seconds(100)};
  const PollPacer pacer(start);
  EXPECT_EQ(pacer.dueAt(0), start);
  EXPECT_EQ(pacer.dueAt(1), start + milliseconds(1));
  EXPECT_EQ(pacer.dueAt(1500), start + milliseconds(1500));
  EXPECT_EQ(pacer.dueAt(16777216), start + milliseconds(16777216));
  // A bound without end has no deadline within the clock's range.
  EXPECT_EQ(pacer.dueAt(~std::uint64_t{0}), PollPacer::Clock::time_point::max());
}

TEST(PollPacer, TheSlotThatDeliversAKeyIsTheFirstDueAtOrAfterItsArrival) {
  const PollPacer::Clock::time_point start{seconds(100)};
  PollPacer pacer(start);
  struct Case {
    microseconds at;
    std::uint64_t keySlot;  // the slot that delivers a key arriving then
  };
  for (const Case c :
       {Case{microseconds(-5), 1}, Case{microseconds(0), 1}, Case{microseconds(999), 1},
        Case{microseconds(1000), 1}, Case{microseconds(1001), 2}, Case{microseconds(4500), 5},
        Case{microseconds(5000), 5}}) {
    EXPECT_EQ(pacer.slotFor(start + c.at), c.keySlot) << c.at.count() << " us";
  }
  // Slots already taken are neither counted again nor used for a key.
  EXPECT_EQ(pacer.take(3, start + milliseconds(3)), 3u);
  EXPECT_EQ(pacer.lastSlot(), 3u);
  EXPECT_EQ(pacer.take(2, start + milliseconds(3)), 0u);
  EXPECT_EQ(pacer.lastSlot(), 3u);
  EXPECT_EQ(pacer.slotFor(start + milliseconds(1)), 4u);
}

TEST(PollPacer, TakingSlotsCountsThemUnlessTheWakeUpIsOverASecondLate) {
  const PollPacer::Clock::time_point start{seconds(100)};
  PollPacer pacer(start);
  // A sleep until slot 1500 that wakes on time, and one that wakes a little late.
  EXPECT_EQ(pacer.take(1500, start + milliseconds(1500)), 1500u);
  EXPECT_FALSE(pacer.isLate(2000, start + milliseconds(3000)));
  EXPECT_EQ(pacer.take(2000, start + milliseconds(3000)), 500u);
  // Woken more than a second after slot 2500 was due: one poll, now, and a fresh grid.
  const auto resumed = start + milliseconds(2500) + seconds(1) + microseconds(1);
  EXPECT_TRUE(pacer.isLate(2500, resumed));
  EXPECT_EQ(pacer.take(2500, resumed), 1u);
  EXPECT_EQ(pacer.lastSlot(), 0u);
  EXPECT_EQ(pacer.dueAt(5), resumed + milliseconds(5));
}

TEST(PollPacer, ARestartCountsTheSlotsFromItsMoment) {
  const PollPacer::Clock::time_point start{seconds(100)};
  PollPacer pacer(start);
  EXPECT_EQ(pacer.take(400, start + milliseconds(400)), 400u);
  const auto continued = start + milliseconds(700);
  pacer.restart(continued);
  EXPECT_EQ(pacer.lastSlot(), 0u);
  EXPECT_EQ(pacer.dueAt(1500), continued + milliseconds(1500));
  EXPECT_EQ(pacer.slotFor(continued + microseconds(1)), 1u);
}

}  // namespace
}  // namespace rivuk
