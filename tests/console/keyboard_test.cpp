/*
 * Presses keystrokes into a Keyboard and checks what polling hands back. A press puts the stroke
 * in a bounded queue; a poll takes the oldest one out and gives its KeyText, which is empty both
 * when nothing waits and when the stroke is one that is discarded. Ctrl+Break goes another way: it
 * sets a request that lives outside the Keyboard object, so the tests that count on it first take
 * whatever an earlier test may have left.
 */
#include "console/keyboard.h"

#include <gtest/gtest.h>

#include "platform/pc_keys.h"

namespace rivuk {
namespace {

// A fresh keyboard for each stroke, so that no earlier key stands in front of it in the queue.
KeyText pollOne(Keystroke stroke) {
  Keyboard keyboard;
  keyboard.keyPressed(KeyEvent{stroke});
  return keyboard.pollKey();
}

TEST(Keyboard, EmptyQueuePollsEmpty) {
  Keyboard keyboard;
  EXPECT_TRUE(keyboard.pollKey().empty());
  EXPECT_TRUE(keyboard.pollKey().empty());
}

TEST(Keyboard, KeystrokesBecomeKeyTexts) {
  struct Case {
    Keystroke stroke;
    KeyText expected;
  };
  // Character 0, 224 or 240 makes the scan code decide: {224, 72} and {240, 72} both give
  // extended(72). For the other characters here the scan code does not show in the result, as with
  // {255, 0}.
  const Case cases[] = {
      {{'7', 8}, KeyText::character('7')},
      {{13, 28}, KeyText::character(13)},
      {{8, 14}, KeyText::character(8)},
      {{3, 46}, KeyText::character(3)},      // Ctrl+C is a key like any other
      {{255, 0}, KeyText::character(255)},
      {{253, 0}, KeyText{}},                 // the one character that is discarded
      {{0, 59}, KeyText::extended(59)},      // F1
      {{224, 72}, KeyText::extended(72)},    // cursor up on the separate cursor keys
      {{240, 72}, KeyText::extended(72)},
      {{0, 30}, KeyText::extended(30)},      // Alt+A
      {{0, 15}, KeyText::extended(15)},      // Shift+Tab
      {{0, 134}, KeyText::extended(134)},    // F12
      {{0, 114}, KeyText::extended(114)},    // Ctrl+PrtSc
      {{0, 3}, KeyText::extended(3)},        // Ctrl+2
      {{0, 140}, KeyText::extended(140)},    // Alt+F12
      {{0, 14}, KeyText{}},                  // Alt+Backspace: not delivered
      {{0, 2}, KeyText{}},   {{0, 26}, KeyText{}}, {{0, 29}, KeyText{}},
      {{0, 39}, KeyText{}},  {{0, 43}, KeyText{}}, {{0, 51}, KeyText{}},
      {{0, 58}, KeyText{}},  {{0, 69}, KeyText{}}, {{0, 74}, KeyText{}},
      {{0, 76}, KeyText{}},  {{0, 78}, KeyText{}}, {{0, 141}, KeyText{}},
      {{224, 152}, KeyText{}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pollOne(c.stroke), c.expected)
        << int(c.stroke.character) << "/" << int(c.stroke.scan);
  }
}

TEST(Keyboard, DiscardedKeystrokesStillLeaveTheQueue) {
  Keyboard keyboard;
  keyboard.keyPressed(KeyEvent{{0, 14}});
  keyboard.keyPressed(KeyEvent{{'5', 6}});
  // An empty text does not prove an empty queue: the discarded stroke held a place and used up
  // this poll, and the '5' comes with the next.
  EXPECT_TRUE(keyboard.pollKey().empty());
  EXPECT_EQ(keyboard.pollKey(), KeyText::character('5'));
}

TEST(Keyboard, QueueKeepsOrderAndDropsKeysWhenFull) {
  Keyboard keyboard;
  // Twenty presses, 'a' to 't', for fifteen places: 'a' to 'o' stay and the five newest are lost,
  // not the oldest.
  for (int i = 0; i < 20; ++i) {
    keyboard.keyPressed(KeyEvent{{static_cast<std::uint8_t>('a' + i), 30}});
  }
  EXPECT_EQ(keyboard.waiting(), TypeAheadQueue::kCapacity);
  for (std::size_t i = 0; i < TypeAheadQueue::kCapacity; ++i) {
    EXPECT_EQ(keyboard.pollKey(), KeyText::character(static_cast<std::uint8_t>('a' + i)));
  }
  EXPECT_TRUE(keyboard.pollKey().empty());
  keyboard.keyPressed(KeyEvent{{'z', 44}});  // room again after the queue emptied
  EXPECT_EQ(keyboard.pollKey(), KeyText::character('z'));
}

TEST(Keyboard, CtrlBreakIsARequestNotAKey) {
  takeBreakRequest();
  Keyboard keyboard;
  keyboard.keyPressed(kCtrlBreak);
  EXPECT_EQ(keyboard.waiting(), 0u);
  EXPECT_TRUE(takeBreakRequest());
  EXPECT_FALSE(takeBreakRequest()) << "a request is taken once";

  keyboard.keyPressed(KeyEvent{{0, kScanScrollLock}, true, true});  // Ctrl+Alt: passed on
  keyboard.keyPressed(KeyEvent{{0, kScanScrollLock}, false, false});
  keyboard.keyPressed(eventFor(keyForCharacter('c', {.ctrl = true}), {.ctrl = true}));
  EXPECT_FALSE(takeBreakRequest());
  EXPECT_EQ(keyboard.waiting(), 3u);
  // The two Scroll Lock strokes come off first, so the third poll reaches Ctrl+C, which is
  // character 3.
  keyboard.pollKey();
  keyboard.pollKey();
  EXPECT_EQ(keyboard.pollKey(), KeyText::character(3));
}

TEST(Keyboard, BreakRaisedFromOutsideIsSeenByTheNextTake) {
  takeBreakRequest();
  raiseBreakRequest();
  // Two raises before a take count as one: the request is a flag, not a counter.
  raiseBreakRequest();
  EXPECT_TRUE(takeBreakRequest());
  EXPECT_FALSE(takeBreakRequest());
}

}  // namespace
}  // namespace rivuk
