/*
 * Checks the translation of a key press, given as a USB usage with its layout keycode, modifiers
 * and text, into a PC keystroke of character and scan code, or into nothing. One table of cases
 * runs through translateUsbKey. The later tests take the neighbouring steps apart: typesText
 * decides whether a key is one that types, decodeUtf8 splits text into code points, and
 * cp437ForTyped gives a code point's byte in code page 437. The cases share no state, so their
 * order is free.
 */
#include "platform/host_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/cp437.h"
#include "platform/pc_keys.h"
#include "platform/utf8.h"

namespace rivuk {
namespace {

// The modifier state of a case, as bits.
constexpr unsigned kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4, kNum = 8;
// Usages the table has no name for.
constexpr std::uint16_t kLeftShift = 225, kVolumeUp = 128;

// Takes capitals only, and counts on the USB usages running from A to Z without a gap: letter('Q')
// is usb::A + 16.
constexpr std::uint16_t letter(char c) { return static_cast<std::uint16_t>(usb::A + (c - 'A')); }
// Good for 1 to 9 only. USB places 0 after 9, so digit(0) would land on the usage before 1, which
// is Z; the table names usb::Digit0 itself.
constexpr std::uint16_t digit(int d) { return static_cast<std::uint16_t>(usb::Digit1 + d - 1); }

// One key press as a host reports it, and the event it must give.
struct Case {
  const char* name;
  // The key's place on the board, whatever the layout prints there; 0 when text arrives without a
  // key.
  std::uint16_t usage;
  // What the layout puts on the key unshifted, so it can disagree with the usage: a French A sits
  // in the US Q place. 0 where the case supplies none.
  char32_t keycode;
  unsigned mod;
  const char* text;
  // An empty optional means no event at all, unlike key(0, scan), which is an event whose key has
  // no character.
  std::optional<KeyEvent> expected;
};

// Num Lock has no place in Modifiers, so kNum is dropped here and has to be passed on separately.
Modifiers modifiersOf(unsigned mod) {
  return Modifiers{(mod & kShift) != 0, (mod & kCtrl) != 0, (mod & kAlt) != 0};
}

// There is no flag for Shift: it shows only in the character or scan code, as F1's 59 becoming 84.
KeyEvent key(std::uint8_t character, std::uint8_t scan, bool ctrl = false, bool alt = false) {
  return KeyEvent{Keystroke{character, scan}, ctrl, alt};
}

TEST(HostKeys, UsbKeysBecomePcKeystrokes) {
  // Alt with text needs both columns compared. Text "a" on keycode 'a' is still Alt+A, scan 30,
  // while "@" on keycode 'q' is a typed character and keeps scan 16. With Alt the scan code
  // follows the keycode: 'a' in the Q place gives 30, not 16.
  const Case cases[] = {
      // Characters come from the layout's text, with the scan code of the key's place.
      {"a", usb::A, 'a', kNone, "a", key('a', 30)},
      {"Shift+A", usb::A, 'a', kShift, "A", key('A', 30)},
      {"7", digit(7), '7', kNone, "7", key('7', 8)},
      {"Shift+7 on a US layout", digit(7), '7', kShift, "&", key('&', 8)},
      {"space", usb::Space, ' ', kNone, " ", key(' ', 57)},
      {"e acute on a French layout", digit(2), 0xE9, kNone, "\xC3\xA9", key(130, 3)},
      {"AltGr+Q typing @ on a German layout", letter('Q'), 'q', kAlt, "@", key('@', 16)},
      {"AltGr+E typing the euro sign, not in code page 437", letter('E'), 'e', kAlt, "\xE2\x82\xAC",
       std::nullopt},
      {"a key that typed nothing (a dead key)", usb::LeftBracket, '^', kNone, "", std::nullopt},
      {"keypad 7 with Num Lock", usb::Keypad7, 0, kNum, "7", key('7', 71)},
      // Alt with a letter, a digit, minus or equals: the extended key, no character.
      {"Alt+A", usb::A, 'a', kAlt, "", key(0, 30, false, true)},
      {"Alt+A with the text X sends anyway", usb::A, 'a', kAlt, "a", key(0, 30, false, true)},
      {"Alt+Shift+Z", usb::Z, 'z', kAlt | kShift, "Z", key(0, 44, false, true)},
      {"Alt+A on a French layout (key in the US Q place)", letter('Q'), 'a', kAlt, "",
       key(0, 30, false, true)},
      {"Alt+1", usb::Digit1, '1', kAlt, "", key(0, 120, false, true)},
      {"Alt+0", usb::Digit0, '0', kAlt, "", key(0, 129, false, true)},
      {"Alt+minus", usb::Minus, '-', kAlt, "", key(0, 130, false, true)},
      {"Alt+equals", usb::Equals, '=', kAlt, "", key(0, 131, false, true)},
      // Ctrl with a letter is 1-26; Ctrl+C is a key like any other.
      {"Ctrl+A", usb::A, 'a', kCtrl, "", key(1, 30, true)},
      {"Ctrl+C", letter('C'), 'c', kCtrl, "", key(3, 46, true)},
      {"Ctrl+Z", usb::Z, 'z', kCtrl, "", key(26, 44, true)},
      {"Ctrl+2", digit(2), '2', kCtrl, "", key(0, 3, true)},
      {"Ctrl+1 gives nothing", usb::Digit1, '1', kCtrl, "", std::nullopt},
      // The break.
      {"Ctrl+Pause", usb::Pause, 0, kCtrl, "", kCtrlBreak},
      {"Ctrl+Scroll Lock", usb::ScrollLock, 0, kCtrl, "", kCtrlBreak},
      {"Pause alone", usb::Pause, 0, kNone, "", std::nullopt},
      {"Scroll Lock alone", usb::ScrollLock, 0, kNone, "", std::nullopt},
      {"Ctrl+Alt+Scroll Lock", usb::ScrollLock, 0, kCtrl | kAlt, "", std::nullopt},
      // Function keys with their shifts.
      {"F1", usb::F1, 0, kNone, "", key(0, 59)},
      {"F10", usb::F10, 0, kNone, "", key(0, 68)},
      {"F12", usb::F12, 0, kNone, "", key(0, 134)},
      {"Shift+F1", usb::F1, 0, kShift, "", key(0, 84)},
      {"Ctrl+F10", usb::F10, 0, kCtrl, "", key(0, 103, true)},
      {"Alt+F1", usb::F1, 0, kAlt, "", key(0, 104, false, true)},
      {"Alt+F12", usb::F12, 0, kAlt, "", key(0, 140, false, true)},
      // Cursor and editing keys: the separate keys mark theirs with 224, the keypad's with 0.
      {"Up", usb::Up, 0, kNone, "", key(224, 72)},
      {"Ctrl+Left", usb::Left, 0, kCtrl, "", key(224, 115, true)},
      {"PgDn", usb::PageDown, 0, kNone, "", key(224, 81)},
      {"Delete", usb::Delete, 127, kNone, "", key(224, 83)},
      {"keypad 8 without Num Lock", usb::Keypad8, 0, kNone, "", key(0, 72)},
      {"keypad 1 without Num Lock", usb::Keypad1, 0, kNone, "", key(0, 79)},
      {"keypad 5 without Num Lock", usb::Keypad5, 0, kNone, "", std::nullopt},
      // The other keys that are no character.
      {"Enter", usb::Enter, '\r', kNone, "", key(13, 28)},
      {"keypad Enter", usb::KeypadEnter, 0, kNone, "", key(13, 28)},
      {"Esc", usb::Escape, 27, kNone, "", key(27, 1)},
      {"Backspace", usb::Backspace, 8, kNone, "", key(8, 14)},
      {"Tab", usb::Tab, '\t', kNone, "", key(9, 15)},
      {"Shift+Tab", usb::Tab, '\t', kShift, "", key(0, 15)},
      {"Alt+Backspace", usb::Backspace, 8, kAlt, "", key(0, 14, false, true)},
      {"Ctrl+PrtSc", usb::PrintScreen, 0, kCtrl, "", key(0, 114, true)},
      {"PrtSc alone", usb::PrintScreen, 0, kNone, "", std::nullopt},
      {"Shift alone", kLeftShift, 0, kShift, "", std::nullopt},
      {"a key a PC lacks", kVolumeUp, 0, kNone, "", std::nullopt},
      // Text from an input method, with no key of its own.
      {"composed u umlaut", 0, 0, kNone, "\xC3\xBC", key(129, 0)},
  };
  for (const Case& c : cases) {
    // The fourth field carries Num Lock, which turns keypad 7 from a cursor key into the character
    // 7.
    const auto got = translateUsbKey(
        UsbKey{c.usage, c.keycode, modifiersOf(c.mod), (c.mod & kNum) != 0, c.text});
    // EXPECT lets the loop go on after a mismatch, so one run reports each failing case by name.
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(HostKeys, OnlyCharacterKeysWithoutCtrlTypeText) {
  EXPECT_TRUE(typesText(usb::A, modifiersOf(kNone), false));
  EXPECT_TRUE(typesText(usb::A, modifiersOf(kShift), false));
  // Alt does not rule text out, since AltGr arrives as Alt in the table above and may type a
  // character such as @.
  EXPECT_TRUE(typesText(usb::A, modifiersOf(kAlt), false));
  // The last argument is Num Lock; the same keypad key without it moves the cursor and types
  // nothing.
  EXPECT_TRUE(typesText(usb::Keypad7, modifiersOf(kNone), true));
  EXPECT_FALSE(typesText(usb::Keypad7, modifiersOf(kNone), false));
  EXPECT_FALSE(typesText(usb::A, modifiersOf(kCtrl), false));
  EXPECT_FALSE(typesText(usb::F1, modifiersOf(kNone), false));
  // Enter has a character, 13, but it comes from the key itself: its cases above carry empty text.
  EXPECT_FALSE(typesText(usb::Enter, modifiersOf(kNone), false));
}

TEST(UnicodeCp437, MapsWhatCodePage437Has) {
  EXPECT_EQ(cp437ForTyped(U'A'), 65);
  EXPECT_EQ(cp437ForTyped(U'~'), 126);
  EXPECT_EQ(cp437ForTyped(U'\u00C7'), 128);  // C cedilla
  EXPECT_EQ(cp437ForTyped(U'\u00E9'), 130);  // e acute
  EXPECT_EQ(cp437ForTyped(U'\u00DF'), 225);  // sharp s
  EXPECT_EQ(cp437ForTyped(U'\u2588'), 219);  // full block
  EXPECT_EQ(cp437ForTyped(U'\u00A0'), 255);
  // The house sign is the glyph at position 127; the control character 0x7F, below, must not be
  // taken for it.
  EXPECT_EQ(cp437ForTyped(U'\u2302'), 127);
  EXPECT_EQ(cp437ForTyped(U'\u20AC'), std::nullopt);  // euro sign
  // Control characters have no typed byte here; the Tab key gets its 9 from its usage instead.
  EXPECT_EQ(cp437ForTyped(U'\t'), std::nullopt);
  EXPECT_EQ(cp437ForTyped(0x7F), std::nullopt);
  // One sequence of each length, one to four bytes. For the second, C3 A9 gives (3 << 6) | 0x29 =
  // 0xE9.
  EXPECT_EQ(decodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x9F"),
            (std::vector<char32_t>{U'a', U'\u00E9', U'\u20AC', U'\U0001F41F'}));
  // A lead byte with nothing after it yields one replacement character, so cut-off input is
  // neither dropped nor read past its end.
  EXPECT_EQ(decodeUtf8("\xC3"), (std::vector<char32_t>{0xFFFD}));
}

}  // namespace
}  // namespace rivuk
