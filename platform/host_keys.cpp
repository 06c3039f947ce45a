#include "platform/host_keys.h"

#include <array>
#include <vector>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace rivuk {
namespace {

// A key that types a character: its character on a US keyboard without Shift, and the
// PC scan code of its place (0: the scan of that character).
struct CharacterKey {
  std::uint16_t usage;
  char usCharacter;
  std::uint8_t scan;
};

constexpr std::array<CharacterKey, 28> kCharacterKeys = {{
    {usb::Space, ' ', 0},
    {usb::Minus, '-', 0},
    {usb::Equals, '=', 0},
    {usb::LeftBracket, '[', 0},
    {usb::RightBracket, ']', 0},
    {usb::Backslash, '\\', 0},
    {usb::NonUsHash, '\\', 43},
    {usb::Semicolon, ';', 0},
    {usb::Apostrophe, '\'', 0},
    {usb::Grave, '`', 0},
    {usb::Comma, ',', 0},
    {usb::Period, '.', 0},
    {usb::Slash, '/', 0},
    {usb::NonUsBackslash, '\\', 86},
    // The numeric keypad with Num Lock on.
    {usb::KeypadDivide, '/', 53},
    {usb::KeypadMultiply, '*', 55},
    {usb::KeypadMinus, '-', 74},
    {usb::KeypadPlus, '+', 78},
    {usb::Keypad7, '7', 71},
    {usb::Keypad8, '8', 72},
    {usb::Keypad9, '9', 73},
    {usb::Keypad4, '4', 75},
    {usb::Keypad5, '5', 76},
    {usb::Keypad6, '6', 77},
    {usb::Keypad1, '1', 79},
    {usb::Keypad2, '2', 80},
    {usb::Keypad3, '3', 81},
    {usb::Keypad0, '0', 82},
}};

// Keys that are no character, and the keypad keys that act as cursor keys with Num Lock off.
struct NamedHostKey {
  std::uint16_t usage;
  NamedKey key;
  bool keypad;  // the keypad's own cursor keys mark their keystrokes with 0, not 224
};

constexpr std::array<NamedHostKey, 39> kNamedKeys = {{
    {usb::F1, NamedKey::F1, false},
    {usb::F2, NamedKey::F2, false},
    {usb::F3, NamedKey::F3, false},
    {usb::F4, NamedKey::F4, false},
    {usb::F5, NamedKey::F5, false},
    {usb::F6, NamedKey::F6, false},
    {usb::F7, NamedKey::F7, false},
    {usb::F8, NamedKey::F8, false},
    {usb::F9, NamedKey::F9, false},
    {usb::F10, NamedKey::F10, false},
    {usb::F11, NamedKey::F11, false},
    {usb::F12, NamedKey::F12, false},
    {usb::Up, NamedKey::Up, false},
    {usb::Down, NamedKey::Down, false},
    {usb::Left, NamedKey::Left, false},
    {usb::Right, NamedKey::Right, false},
    {usb::Home, NamedKey::Home, false},
    {usb::End, NamedKey::End, false},
    {usb::PageUp, NamedKey::PageUp, false},
    {usb::PageDown, NamedKey::PageDown, false},
    {usb::Insert, NamedKey::Insert, false},
    {usb::Delete, NamedKey::Delete, false},
    {usb::Enter, NamedKey::Enter, false},
    {usb::Return2, NamedKey::Enter, false},
    {usb::KeypadEnter, NamedKey::Enter, false},
    {usb::Tab, NamedKey::Tab, false},
    {usb::Backspace, NamedKey::Backspace, false},
    {usb::Escape, NamedKey::Escape, false},
    {usb::PrintScreen, NamedKey::PrintScreen, false},
    {usb::Keypad8, NamedKey::Up, true},
    {usb::Keypad2, NamedKey::Down, true},
    {usb::Keypad4, NamedKey::Left, true},
    {usb::Keypad6, NamedKey::Right, true},
    {usb::Keypad7, NamedKey::Home, true},
    {usb::Keypad1, NamedKey::End, true},
    {usb::Keypad9, NamedKey::PageUp, true},
    {usb::Keypad3, NamedKey::PageDown, true},
    {usb::Keypad0, NamedKey::Insert, true},
    {usb::KeypadPeriod, NamedKey::Delete, true},
}};

constexpr std::uint8_t kGreyKeyMarker = 224;

bool isKeypad(std::uint16_t s) { return s >= usb::KeypadDivide && s <= usb::KeypadPeriod; }

// The character key for this scancode, with the keypad counting only with Num Lock on
// (its period is a character key only then, too).
std::optional<CharacterKey> characterKey(std::uint16_t s, bool numLock) {
  if (s >= usb::A && s <= usb::Z) {
    return CharacterKey{s, static_cast<char>('a' + (s - usb::A)), 0};
  }
  if (s >= usb::Digit1 && s <= usb::Digit0) {
    const char digit = s == usb::Digit0 ? '0' : static_cast<char>('1' + (s - usb::Digit1));
    return CharacterKey{s, digit, 0};
  }
  if (s == usb::KeypadPeriod) {
    if (!numLock) return std::nullopt;
    return CharacterKey{s, '.', 83};
  }
  const bool numberPad = s >= usb::Keypad1 && s <= usb::Keypad0;
  if (numberPad && !numLock) return std::nullopt;
  for (const CharacterKey& k : kCharacterKeys) {
    if (k.usage == s) return k;
  }
  return std::nullopt;
}

const NamedHostKey* namedKey(std::uint16_t s, bool numLock) {
  if (isKeypad(s) && numLock) return nullptr;
  for (const NamedHostKey& k : kNamedKeys) {
    if (k.usage == s) return &k;
  }
  return nullptr;
}

std::uint8_t scanOf(const CharacterKey& k) {
  return k.scan != 0 ? k.scan : scanForCharacter(static_cast<std::uint8_t>(k.usCharacter));
}

// The letter or character a Ctrl or Alt combination names: the layout's letter where the
// key carries one, so that Alt+A is the key marked A; otherwise the US character of its place.
char combinationCharacter(const CharacterKey& k, char32_t keycode) {
  if (keycode >= 'a' && keycode <= 'z' && !isKeypad(k.usage)) return static_cast<char>(keycode);
  return k.usCharacter;
}

std::optional<KeyEvent> fromText(const CharacterKey& k, std::string_view text) {
  const std::vector<char32_t> characters = decodeUtf8(text);
  if (characters.empty()) return std::nullopt;
  const auto code = cp437ForTyped(characters.front());
  if (!code) return std::nullopt;
  return KeyEvent{Keystroke{*code, scanOf(k)}, false, false};
}

// Alt held while the key typed a character of its own (not just the key's plain character):
// that Alt is AltGr choosing a character of the layout.
bool typedWithAltGr(const CharacterKey& k, char32_t keycode, std::string_view text) {
  const std::vector<char32_t> characters = decodeUtf8(text);
  if (characters.size() != 1) return !characters.empty();
  char32_t c = characters.front();
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  return c != keycode && c != static_cast<char32_t>(k.usCharacter);
}

std::optional<KeyEvent> combination(const CharacterKey& k, char32_t keycode, Modifiers m) {
  const char c = combinationCharacter(k, keycode);
  const auto character = static_cast<std::uint8_t>(c);
  if (m.alt) {
    const Keystroke stroke = keyForCharacter(character, Modifiers{false, false, true});
    return KeyEvent{Keystroke{0, stroke.scan != 0 ? stroke.scan : scanOf(k)}, m.ctrl, true};
  }
  const Keystroke stroke = keyForCharacter(character, Modifiers{false, true, false});
  // Ctrl with a key that has no control code of its own gives no keystroke on a PC.
  if (stroke.character == character && c != ' ') return std::nullopt;
  return KeyEvent{Keystroke{stroke.character, scanOf(k)}, true, false};
}

}  // namespace

bool typesText(std::uint16_t usage, Modifiers m, bool numLock) {
  if (!characterKey(usage, numLock)) return false;
  return !(m.ctrl && !m.alt);
}

std::optional<KeyEvent> translateUsbKey(const UsbKey& key) {
  const Modifiers m = key.modifiers;
  const std::uint16_t s = key.usage;
  if ((s == usb::Pause || s == usb::ScrollLock) && m.ctrl && !m.alt) {
    return kCtrlBreak;
  }
  if (const NamedHostKey* named = namedKey(s, key.numLock)) {
    auto stroke = keyForNamedKey(named->key, m);
    if (!stroke) return std::nullopt;
    if (named->keypad && stroke->character == kGreyKeyMarker) stroke->character = 0;
    return eventFor(*stroke, m);
  }
  if (s == 0 && !key.text.empty()) {
    // Text from an input method, with no key of its own.
    return fromText(CharacterKey{s, 0, 0}, key.text);
  }
  const auto character = characterKey(s, key.numLock);
  if (!character) return std::nullopt;
  if (!m.ctrl && !m.alt) return fromText(*character, key.text);
  if (m.alt && !key.text.empty() && typedWithAltGr(*character, key.keycode, key.text)) {
    return fromText(*character, key.text);
  }
  return combination(*character, key.keycode, m);
}

}  // namespace rivuk
