/*
 * Checks that keys coming faster than the keyboard's queue can take them are held back and handed
 * over in the order typed. `press` passes a key to the keyboard or holds it, `release` moves held
 * keys into the room that polling has made, and `pollKey` takes the oldest one out. The tests
 * therefore alternate `release` and `pollKey`; without the release the queue would run dry while
 * keys were still held. The rest covers what breaks the plain order: a break, a full backlog and a
 * discarded queue.
 */
#include "platform/key_backlog.h"

#include <gtest/gtest.h>

#include "console/keyboard.h"
#include "platform/pc_keys.h"

namespace rivuk {
namespace {

// The digit is the key's place modulo ten, so key 13 is '3' and a lost or swapped neighbour shows
// at once. `i` must not be negative.
KeyEvent digit(int i) {
  const auto c = static_cast<std::uint8_t>('0' + i % 10);
  return eventFor(keyForCharacter(c));
}

TEST(KeyBacklog, APasteLongerThanTheQueueArrivesWholeAndInOrder) {
  Keyboard keyboard;
  KeyBacklog backlog;
  constexpr int kPasted = 2000;
  for (int i = 0; i < kPasted; ++i) ASSERT_TRUE(backlog.press(digit(i), keyboard));
  EXPECT_EQ(keyboard.waiting(), TypeAheadQueue::kCapacity);
  // The queue takes 15 keys, so 1985 of the 2000 are held.
  EXPECT_EQ(backlog.size(), kPasted - TypeAheadQueue::kCapacity);
  for (int i = 0; i < kPasted; ++i) {
    backlog.release(keyboard);  // what a back-end does before each poll
    ASSERT_EQ(keyboard.pollKey(), KeyText::character(static_cast<std::uint8_t>('0' + i % 10)))
        << "key " << i;
  }
  backlog.release(keyboard);
  EXPECT_TRUE(backlog.empty());
  EXPECT_TRUE(keyboard.pollKey().empty());
}

TEST(KeyBacklog, AKeyAfterHeldKeysWaitsItsTurnEvenWithRoomInTheQueue) {
  Keyboard keyboard;
  KeyBacklog backlog;
  for (int i = 0; i < 20; ++i) backlog.press(digit(i), keyboard);
  keyboard.pollKey();  // room for one, but five keys are older than the next
  backlog.press(eventFor(keyForCharacter('x')), keyboard);
  // Starts at 1 because the poll above already took digit 0.
  for (int i = 1; i < 20; ++i) {
    backlog.release(keyboard);
    ASSERT_EQ(keyboard.pollKey(), KeyText::character(static_cast<std::uint8_t>('0' + i % 10)));
  }
  backlog.release(keyboard);
  EXPECT_EQ(keyboard.pollKey(), KeyText::character('x'));
}

TEST(KeyBacklog, ABreakBehindAPasteIsSeenAtOnce) {
  // Drops a request that may still be pending from before, so that the one seen below can only
  // come from this test's press.
  takeBreakRequest();
  Keyboard keyboard;
  KeyBacklog backlog;
  for (int i = 0; i < 4096; ++i) backlog.press(digit(i), keyboard);
  EXPECT_TRUE(backlog.press(kCtrlBreak, keyboard));
  EXPECT_TRUE(takeBreakRequest());
  EXPECT_EQ(backlog.size(), 4096 - TypeAheadQueue::kCapacity) << "the break is no key";
}

TEST(KeyBacklog, IsBounded) {
  Keyboard keyboard;
  KeyBacklog backlog;
  const std::size_t takes = TypeAheadQueue::kCapacity + KeyBacklog::kCapacity;
  for (std::size_t i = 0; i < takes; ++i) ASSERT_TRUE(backlog.press(digit(1), keyboard));
  EXPECT_EQ(backlog.room(), 0u);
  EXPECT_FALSE(backlog.press(digit(2), keyboard));
  EXPECT_EQ(backlog.size(), KeyBacklog::kCapacity);
}

}  // namespace
}  // namespace rivuk

namespace rivuk {
namespace {

TEST(KeyBacklog, KeysHeldWhenTheQueueIsEmptiedGoWithIt) {
  // The ending throws away what was typed before its prompt: all of a paste, not 15 keys.
  Keyboard keyboard;
  KeyBacklog backlog;
  for (int i = 0; i < 100; ++i) backlog.press(digit(i), keyboard);
  keyboard.discardWaiting();
  // Nobody tells the backlog of the discard: at this call it has to learn from the keyboard that
  // the queue was emptied, and drop its 85 held keys instead of moving them in.
  backlog.release(keyboard);
  EXPECT_TRUE(backlog.empty());
  EXPECT_TRUE(keyboard.pollKey().empty());
  backlog.press(eventFor(keyForCharacter('x')), keyboard);  // typed after it: a key again
  EXPECT_EQ(keyboard.pollKey(), KeyText::character('x'));
}

}  // namespace
}  // namespace rivuk
