#pragma once
// How a PC keyboard reports its keys: the character code and IBM PC scan code of each key
// (US layout), and the extended codes the keyboard services give for function, cursor and
// Alt keys. Back-ends map host keys onto these; the headless key scripts use them too.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/keystroke.h"

namespace rivuk {

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

enum class NamedKey : std::uint8_t {
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
  Enter, Tab, Backspace, Escape, PrintScreen,
};

// Scan code of the key that types this character on a US keyboard (0 when none does).
// Control characters 1-26 are Ctrl with a letter key; 8, 9, 13 and 27 are Backspace,
// Tab, Enter and Esc.
std::uint8_t scanForCharacter(std::uint8_t character);

// The character Shift with this character's key types on a US keyboard ('1' gives '!', 'a'
// gives 'A'); a character that is already shifted, or has no shifted form, is itself.
std::uint8_t shiftedCharacter(std::uint8_t character);

// A character typed with at most Ctrl or Alt. Alt with a letter, a digit, minus or equals
// gives its extended key with no character; Ctrl with a letter gives 1-26.
Keystroke keyForCharacter(std::uint8_t character, Modifiers modifiers = {});

// A key that is not a character, with its modifiers, as the keyboard services deliver it.
// Keys with no code of their own under these modifiers (Ctrl+F13, say) give nullopt.
std::optional<Keystroke> keyForNamedKey(NamedKey key, Modifiers modifiers = {});

// The break: Ctrl with the Scroll Lock / Break key, as the intercept sees it.
inline constexpr KeyEvent kCtrlBreak{{0, kScanScrollLock}, true, false};

// Builds the key event a back-end hands to the intercept for a keystroke.
inline KeyEvent eventFor(Keystroke stroke, Modifiers modifiers = {}) {
  return KeyEvent{stroke, modifiers.ctrl, modifiers.alt};
}

}  // namespace rivuk
