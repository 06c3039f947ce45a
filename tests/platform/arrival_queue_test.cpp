#include "platform/arrival_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace rivuk {
namespace {

using std::chrono::milliseconds;
using Clock = ArrivalQueue::Clock;

const Clock::time_point t0{};

InputEvent key(char c) { return KeyEvent{{static_cast<std::uint8_t>(c), 0}}; }
InputEvent press(int column) { return GridPress{1, column}; }

std::vector<InputEvent> takeAll(ArrivalQueue& queue,
                                Clock::time_point by = Clock::time_point::max(),
                                std::size_t most = 100) {
  std::vector<InputEvent> out;
  queue.takeArrivedBy(by, most, [&out](const InputEvent& event) { out.push_back(event); });
  return out;
}

TEST(ArrivalQueue, TakesWhatArrivedByTheBoundOldestFirstWithinTheRoomGiven) {
  ArrivalQueue queue;
  EXPECT_FALSE(queue.oldestArrival());
  queue.push(key('a'), t0 + milliseconds(1));
  queue.push(press(4), t0 + milliseconds(2));
  queue.push(key('b'), t0 + milliseconds(3));
  EXPECT_EQ(queue.oldestArrival(), t0 + milliseconds(1));
  // Room for one: the rest wait.
  EXPECT_EQ(takeAll(queue, t0 + milliseconds(3), 1), std::vector<InputEvent>{key('a')});
  // Only what arrived by the bound, the bound itself included.
  EXPECT_EQ(takeAll(queue, t0 + milliseconds(2)), std::vector<InputEvent>{press(4)});
  EXPECT_EQ(queue.oldestArrival(), t0 + milliseconds(3));
  EXPECT_TRUE(takeAll(queue, t0 + milliseconds(2)).empty());
  EXPECT_EQ(takeAll(queue), std::vector<InputEvent>{key('b')});
  EXPECT_TRUE(queue.empty());
}

// A wake-up of the console display reads its keys and its pointer's presses apart, keys
// first: a press that came before a key must still be taken first.
TEST(ArrivalQueue, APressPutInAfterAKeyThatCameLaterIsTakenBeforeIt) {
  ArrivalQueue queue;
  queue.push(key('a'), t0 + milliseconds(1));
  queue.push(key('b'), t0 + milliseconds(5));
  queue.push(key('c'), t0 + milliseconds(9));
  queue.push(press(2), t0 + milliseconds(4));
  queue.push(press(3), t0 + milliseconds(9));  // the same moment as 'c': behind it
  queue.push(press(1), t0);
  EXPECT_EQ(queue.oldestArrival(), t0);
  EXPECT_EQ(takeAll(queue),
            (std::vector<InputEvent>{press(1), key('a'), press(2), key('b'), key('c'), press(3)}));
}

TEST(ArrivalQueue, MergeInterleavesByStampAndEmptiesTheOther) {
  ArrivalQueue waiting, woken;
  waiting.push(key('a'), t0 + milliseconds(1));
  waiting.push(key('c'), t0 + milliseconds(6));
  woken.push(key('b'), t0 + milliseconds(3));
  woken.push(press(7), t0 + milliseconds(8));
  waiting.merge(woken);
  EXPECT_TRUE(woken.empty());
  EXPECT_EQ(waiting.size(), 4u);
  EXPECT_EQ(takeAll(waiting), (std::vector<InputEvent>{key('a'), key('b'), key('c'), press(7)}));
}

}  // namespace
}  // namespace rivuk
