#pragma once
// Host key presses as PC keystrokes, for every back-end whose host names its keys by their
// USB usage (keyboard page): SDL's scancodes and the browser's KeyboardEvent.code name the
// same keys by the same numbers. The mapping is a pure function of the key, the layout's
// character for it, the modifier state and the text the key typed, tested as a table.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/keystroke.h"
#include "platform/pc_keys.h"

namespace rivuk {

// The USB usages the table knows by name (the letters run from A, the digits from 1 to 0).
namespace usb {
// clang-format off
enum : std::uint16_t {
  A = 4, Z = 29, Digit1 = 30, Digit0 = 39,
  Enter = 40, Escape = 41, Backspace = 42, Tab = 43, Space = 44, Minus = 45, Equals = 46,
  LeftBracket = 47, RightBracket = 48, Backslash = 49, NonUsHash = 50, Semicolon = 51,
  Apostrophe = 52, Grave = 53, Comma = 54, Period = 55, Slash = 56,
  F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  PrintScreen = 70, ScrollLock = 71, Pause = 72, Insert = 73, Home = 74, PageUp = 75,
  Delete = 76, End = 77, PageDown = 78, Right = 79, Left = 80, Down = 81, Up = 82,
  KeypadDivide = 84, KeypadMultiply = 85, KeypadMinus = 86, KeypadPlus = 87,
  KeypadEnter = 88, Keypad1 = 89, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7,
  Keypad8, Keypad9, Keypad0 = 98, KeypadPeriod = 99, NonUsBackslash = 100, Return2 = 158,
};
// clang-format on
}  // namespace usb

struct UsbKey {
  std::uint16_t usage = 0;  // the physical key; 0 for text with no key of its own
  char32_t keycode = 0;     // the layout's character of the key, unshifted; 0 when none
  Modifiers modifiers;
  bool numLock = false;
  std::string_view text;  // UTF-8 text the key typed; may be empty
};

// The PC keystroke of a key press, or nullopt when a PC keyboard would give none (a shift
// key alone, Pause, a character code page 437 lacks). Ctrl+Pause and Ctrl+Scroll Lock are
// the break. Characters come from the text, mapped to code page 437, with the scan code of
// the key's place on a US keyboard; Alt with a letter or digit is its extended key with no
// character; Ctrl with a letter is 1-26.
std::optional<KeyEvent> translateUsbKey(const UsbKey& key);

// Whether the press of this key is a character key whose character comes as its text: with
// no modifier, with Shift, or with Alt (which may be AltGr), not with Ctrl alone.
bool typesText(std::uint16_t usage, Modifiers modifiers, bool numLock);

}  // namespace rivuk
