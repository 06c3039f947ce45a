/*
 * Computes keystrokes from fixed tables and a few rules, keeping no state. Characters go through
 * keyForCharacter, which looks up the scan code first and then lets Alt or Ctrl replace the
 * character or the whole pair. Other keys go through keyForNamedKey, which splits them by their
 * position in the NamedKey enum. In both, Alt is tested before Ctrl where each has a code.
 */
#include "platform/pc_keys.h"

#include <array>

namespace rivuk {
namespace {

// Scan codes of the printable ASCII characters 32-126 on a US keyboard.
constexpr std::array<std::uint8_t, 95> kPrintableScan = {
    57, 2,  40, 4,  5,  6,  8,  40, 10, 11, 9,  13, 51, 12, 52, 53,  //  !"#$%&'()*+,-./
    11, 2,  3,  4,  5,  6,  7,  8,  9,  10,                          // 0-9
    39, 39, 51, 13, 52, 53, 3,                                       // :;<=>?@
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,              // A-M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,              // N-Z
    26, 43, 27, 7,  12, 41,                                          // [\]^_`
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,              // a-m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,              // n-z
    26, 43, 27, 41,                                                  // {|}~
};

// Extended codes of F1-F10 plain, with Shift, Ctrl and Alt; F11 and F12 come separately.
constexpr std::uint8_t kF1 = 59, kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104;
constexpr std::uint8_t kF11 = 133, kShiftF11 = 135, kCtrlF11 = 137, kAltF11 = 139;

// The cursor and editing keys: plain, Ctrl, Alt.
struct CursorCodes {
  std::uint8_t plain, ctrl, alt;
};
// Indexed by the key's distance from NamedKey::Up, so the rows must keep the order of the enum.
constexpr CursorCodes kCursorCodes[] = {
    {72, 141, 152},  // Up
    {80, 145, 160},  // Down
    {75, 115, 155},  // Left
    {77, 116, 157},  // Right
    {71, 119, 151},  // Home
    {79, 117, 159},  // End
    {73, 132, 153},  // PageUp
    {81, 118, 161},  // PageDown
    {82, 146, 162},  // Insert
    {83, 147, 163},  // Delete
};

// The separate cursor keys of the extended keyboard mark their keystrokes with 224.
constexpr std::uint8_t kGreyKeyMarker = 224;

bool isLetter(std::uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Takes 0-11 for F1-F12. One modifier picks the base, Alt before Ctrl before Shift, and the key's
// place in its group is added: Ctrl+F12 is index 11, so n is 1 and the code 137 + 1 = 138.
std::optional<Keystroke> functionKey(int index, Modifiers m) {
  const bool low = index < 10;
  const int n = low ? index : index - 10;
  std::uint8_t base;
  if (m.alt) {
    base = low ? kAltF1 : kAltF11;
  } else if (m.ctrl) {
    base = low ? kCtrlF1 : kCtrlF11;
  } else if (m.shift) {
    base = low ? kShiftF1 : kShiftF11;
  } else {
    base = low ? kF1 : kF11;
  }
  return Keystroke{0, static_cast<std::uint8_t>(base + n)};
}

}  // namespace

std::uint8_t scanForCharacter(std::uint8_t c) {
  if (c >= 32 && c <= 126) return kPrintableScan[c - 32];
  // These codes must be handled before the rule for 1-26 below, which would give 8 the scan code
  // of H, 35, instead of 14.
  switch (c) {
    case 8: return 14;
    case 9: return 15;
    case 10: return 28;  // Ctrl+Enter
    case 13: return 28;
    case 27: return 1;
    default: break;
  }
  // Code 3 reads entry 65 + 2 = 67, the scan code of c, 46.
  if (c >= 1 && c <= 26) return kPrintableScan['a' - 32 + (c - 1)];
  return 0;
}

std::uint8_t shiftedCharacter(std::uint8_t c) {
  // The US layout's unshifted and shifted characters of the keys that are not letters.
  constexpr std::string_view kPlain = "`1234567890-=[]\\;',./";
  // Paired with kPlain by position: '2' is at index 2 in one and '@' at index 2 in the other. A
  // key added to one string needs its partner at the same place in the other.
  constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";
  static_assert(kPlain.size() == kShifted.size());
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 'A');
  if (const auto at = kPlain.find(static_cast<char>(c)); at != std::string_view::npos) {
    return static_cast<std::uint8_t>(kShifted[at]);
  }
  return c;
}

Keystroke keyForCharacter(std::uint8_t c, Modifiers m) {
  const std::uint8_t scan = scanForCharacter(c);
  if (m.alt) {
    // The top row has Alt codes of its own, so Alt+3 is 122 and not the key's scan code 4; a
    // letter keeps its scan code, so Alt+A is 30.
    if (c >= '1' && c <= '9') return {0, static_cast<std::uint8_t>(120 + (c - '1'))};
    if (c == '0') return {0, 129};
    if (c == '-') return {0, 130};
    if (c == '=') return {0, 131};
    return {0, scan};
  }
  if (m.ctrl) {
    // The low five bits are the same for both cases: 'c' (99) and 'C' (67) both give 3.
    if (isLetter(c)) return {static_cast<std::uint8_t>((c & 0x1F)), scan};
    if (c == '2' || c == '@') return {0, 3};
    if (c == '[') return {27, scan};
    if (c == '\\') return {28, scan};
    if (c == ']') return {29, scan};
    if (c == '6' || c == '^') return {30, scan};
    if (c == '-' || c == '_') return {31, scan};
  }
  // Ctrl with a character not listed above also ends here, unchanged. The Ctrl branch of
  // combination in host_keys.cpp relies on that to tell that the key has no control code.
  return {c, scan};
}

std::optional<Keystroke> keyForNamedKey(NamedKey key, Modifiers m) {
  const int k = static_cast<int>(key);
  // Both range tests depend on the enum listing the function keys first and the cursor and editing
  // keys next.
  if (key <= NamedKey::F12) return functionKey(k, m);
  if (key <= NamedKey::Delete) {
    const CursorCodes& codes = kCursorCodes[k - static_cast<int>(NamedKey::Up)];
    if (m.alt) return Keystroke{0, codes.alt};
    // With Alt the character is 0 instead of the marker. For keypad keys translateUsbKey turns the
    // marker into 0 afterwards.
    if (m.ctrl) return Keystroke{kGreyKeyMarker, codes.ctrl};
    return Keystroke{kGreyKeyMarker, codes.plain};
  }
  switch (key) {
    case NamedKey::Enter:
      if (m.alt) return Keystroke{0, 28};
      return Keystroke{static_cast<std::uint8_t>(m.ctrl ? 10 : 13), 28};
    case NamedKey::Tab:
      if (m.alt) return Keystroke{0, 165};
      if (m.ctrl) return Keystroke{0, 148};
      // Character 0 is what tells Shift+Tab from Tab, as both have scan code 15.
      if (m.shift) return Keystroke{0, 15};
      return Keystroke{9, 15};
    case NamedKey::Backspace:
      if (m.alt) return Keystroke{0, 14};
      return Keystroke{static_cast<std::uint8_t>(m.ctrl ? 127 : 8), 14};
    case NamedKey::Escape:
      if (m.alt) return Keystroke{0, 1};
      return Keystroke{27, 1};
    case NamedKey::PrintScreen:
      if (m.ctrl) return Keystroke{0, 114};
      return std::nullopt;  // Print Screen alone is the system's, not a keystroke
    default:
      return std::nullopt;
  }
}

}  // namespace rivuk
