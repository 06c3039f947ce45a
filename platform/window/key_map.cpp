#include "platform/window/key_map.h"

#include <array>

#include "platform/pc_keys.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

namespace rivuk {
namespace {

// A key that types a character: its character on a US keyboard without Shift, and the
// PC scan code of its place (0: the scan of that character).
struct CharacterKey {
  SDL_Scancode scancode;
  char usCharacter;
  std::uint8_t scan;
};

constexpr std::array<CharacterKey, 28> kCharacterKeys = {{
    {SDL_SCANCODE_SPACE, ' ', 0},         {SDL_SCANCODE_MINUS, '-', 0},
    {SDL_SCANCODE_EQUALS, '=', 0},        {SDL_SCANCODE_LEFTBRACKET, '[', 0},
    {SDL_SCANCODE_RIGHTBRACKET, ']', 0},  {SDL_SCANCODE_BACKSLASH, '\\', 0},
    {SDL_SCANCODE_NONUSHASH, '\\', 43},   {SDL_SCANCODE_SEMICOLON, ';', 0},
    {SDL_SCANCODE_APOSTROPHE, '\'', 0},   {SDL_SCANCODE_GRAVE, '`', 0},
    {SDL_SCANCODE_COMMA, ',', 0},         {SDL_SCANCODE_PERIOD, '.', 0},
    {SDL_SCANCODE_SLASH, '/', 0},         {SDL_SCANCODE_NONUSBACKSLASH, '\\', 86},
    // The numeric keypad with Num Lock on.
    {SDL_SCANCODE_KP_DIVIDE, '/', 53},    {SDL_SCANCODE_KP_MULTIPLY, '*', 55},
    {SDL_SCANCODE_KP_MINUS, '-', 74},     {SDL_SCANCODE_KP_PLUS, '+', 78},
    {SDL_SCANCODE_KP_7, '7', 71},         {SDL_SCANCODE_KP_8, '8', 72},
    {SDL_SCANCODE_KP_9, '9', 73},         {SDL_SCANCODE_KP_4, '4', 75},
    {SDL_SCANCODE_KP_5, '5', 76},         {SDL_SCANCODE_KP_6, '6', 77},
    {SDL_SCANCODE_KP_1, '1', 79},         {SDL_SCANCODE_KP_2, '2', 80},
    {SDL_SCANCODE_KP_3, '3', 81},         {SDL_SCANCODE_KP_0, '0', 82},
}};

// Keys that are no character, and the keypad keys that act as cursor keys with Num Lock off.
struct NamedHostKey {
  SDL_Scancode scancode;
  NamedKey key;
  bool keypad;  // the keypad's own cursor keys mark their keystrokes with 0, not 224
};

constexpr std::array<NamedHostKey, 39> kNamedKeys = {{
    {SDL_SCANCODE_F1, NamedKey::F1, false},          {SDL_SCANCODE_F2, NamedKey::F2, false},
    {SDL_SCANCODE_F3, NamedKey::F3, false},          {SDL_SCANCODE_F4, NamedKey::F4, false},
    {SDL_SCANCODE_F5, NamedKey::F5, false},          {SDL_SCANCODE_F6, NamedKey::F6, false},
    {SDL_SCANCODE_F7, NamedKey::F7, false},          {SDL_SCANCODE_F8, NamedKey::F8, false},
    {SDL_SCANCODE_F9, NamedKey::F9, false},          {SDL_SCANCODE_F10, NamedKey::F10, false},
    {SDL_SCANCODE_F11, NamedKey::F11, false},        {SDL_SCANCODE_F12, NamedKey::F12, false},
    {SDL_SCANCODE_UP, NamedKey::Up, false},          {SDL_SCANCODE_DOWN, NamedKey::Down, false},
    {SDL_SCANCODE_LEFT, NamedKey::Left, false},      {SDL_SCANCODE_RIGHT, NamedKey::Right, false},
    {SDL_SCANCODE_HOME, NamedKey::Home, false},      {SDL_SCANCODE_END, NamedKey::End, false},
    {SDL_SCANCODE_PAGEUP, NamedKey::PageUp, false},  {SDL_SCANCODE_PAGEDOWN, NamedKey::PageDown, false},
    {SDL_SCANCODE_INSERT, NamedKey::Insert, false},  {SDL_SCANCODE_DELETE, NamedKey::Delete, false},
    {SDL_SCANCODE_RETURN, NamedKey::Enter, false},   {SDL_SCANCODE_RETURN2, NamedKey::Enter, false},
    {SDL_SCANCODE_KP_ENTER, NamedKey::Enter, false}, {SDL_SCANCODE_TAB, NamedKey::Tab, false},
    {SDL_SCANCODE_BACKSPACE, NamedKey::Backspace, false},
    {SDL_SCANCODE_ESCAPE, NamedKey::Escape, false},
    {SDL_SCANCODE_PRINTSCREEN, NamedKey::PrintScreen, false},
    {SDL_SCANCODE_KP_8, NamedKey::Up, true},         {SDL_SCANCODE_KP_2, NamedKey::Down, true},
    {SDL_SCANCODE_KP_4, NamedKey::Left, true},       {SDL_SCANCODE_KP_6, NamedKey::Right, true},
    {SDL_SCANCODE_KP_7, NamedKey::Home, true},       {SDL_SCANCODE_KP_1, NamedKey::End, true},
    {SDL_SCANCODE_KP_9, NamedKey::PageUp, true},     {SDL_SCANCODE_KP_3, NamedKey::PageDown, true},
    {SDL_SCANCODE_KP_0, NamedKey::Insert, true},     {SDL_SCANCODE_KP_PERIOD, NamedKey::Delete, true},
}};

constexpr std::uint8_t kGreyKeyMarker = 224;

bool isKeypad(SDL_Scancode s) { return s >= SDL_SCANCODE_KP_DIVIDE && s <= SDL_SCANCODE_KP_PERIOD; }

Modifiers modifiersOf(std::uint16_t mod) {
  return Modifiers{(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0};
}

bool numLock(std::uint16_t mod) { return (mod & KMOD_NUM) != 0; }

// The character key for this scancode, with the keypad counting only with Num Lock on
// (its period is a character key only then, too).
std::optional<CharacterKey> characterKey(SDL_Scancode s, std::uint16_t mod) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) {
    return CharacterKey{s, static_cast<char>('a' + (s - SDL_SCANCODE_A)), 0};
  }
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0) {
    const char digit = s == SDL_SCANCODE_0 ? '0' : static_cast<char>('1' + (s - SDL_SCANCODE_1));
    return CharacterKey{s, digit, 0};
  }
  if (s == SDL_SCANCODE_KP_PERIOD) {
    if (!numLock(mod)) return std::nullopt;
    return CharacterKey{s, '.', 83};
  }
  const bool numberPad = s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_0;
  if (numberPad && !numLock(mod)) return std::nullopt;
  for (const CharacterKey& k : kCharacterKeys) {
    if (k.scancode == s) return k;
  }
  return std::nullopt;
}

const NamedHostKey* namedKey(SDL_Scancode s, std::uint16_t mod) {
  if (isKeypad(s) && numLock(mod)) return nullptr;
  for (const NamedHostKey& k : kNamedKeys) {
    if (k.scancode == s) return &k;
  }
  return nullptr;
}

std::uint8_t scanOf(const CharacterKey& k) {
  return k.scan != 0 ? k.scan : scanForCharacter(static_cast<std::uint8_t>(k.usCharacter));
}

// The letter or character a Ctrl or Alt combination names: the layout's letter where the
// key carries one, so that Alt+A is the key marked A; otherwise the US character of its place.
char combinationCharacter(const CharacterKey& k, SDL_Keycode keycode) {
  if (keycode >= 'a' && keycode <= 'z' && !isKeypad(k.scancode)) return static_cast<char>(keycode);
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
bool typedWithAltGr(const CharacterKey& k, SDL_Keycode keycode, std::string_view text) {
  const std::vector<char32_t> characters = decodeUtf8(text);
  if (characters.size() != 1) return !characters.empty();
  char32_t c = characters.front();
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  return c != static_cast<char32_t>(keycode) && c != static_cast<char32_t>(k.usCharacter);
}

std::optional<KeyEvent> combination(const CharacterKey& k, SDL_Keycode keycode, Modifiers m) {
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

bool waitsForText(SDL_Scancode scancode, std::uint16_t mod) {
  if (!characterKey(scancode, mod)) return false;
  const Modifiers m = modifiersOf(mod);
  return !(m.ctrl && !m.alt);
}

std::optional<KeyEvent> translateKey(const HostKey& key) {
  const Modifiers m = modifiersOf(key.mod);
  const SDL_Scancode s = key.scancode;
  if ((s == SDL_SCANCODE_PAUSE || s == SDL_SCANCODE_SCROLLLOCK) && m.ctrl && !m.alt) {
    return kCtrlBreak;
  }
  if (const NamedHostKey* named = namedKey(s, key.mod)) {
    auto stroke = keyForNamedKey(named->key, m);
    if (!stroke) return std::nullopt;
    if (named->keypad && stroke->character == kGreyKeyMarker) stroke->character = 0;
    return eventFor(*stroke, m);
  }
  if (s == SDL_SCANCODE_UNKNOWN && !key.text.empty()) {
    // Text from an input method, with no key of its own.
    return fromText(CharacterKey{s, 0, 0}, key.text);
  }
  const auto character = characterKey(s, key.mod);
  if (!character) return std::nullopt;
  if (!m.ctrl && !m.alt) return fromText(*character, key.text);
  if (m.alt && !key.text.empty() && typedWithAltGr(*character, key.keycode, key.text)) {
    return fromText(*character, key.text);
  }
  return combination(*character, key.keycode, m);
}

void KeyAssembler::deliver(const HostKey& key, std::vector<KeyEvent>& out) {
  if (const auto event = translateKey(key)) out.push_back(*event);
}

void KeyAssembler::keyDown(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t mod,
                           std::vector<KeyEvent>& out) {
  flush(out);
  if (waitsForText(scancode, mod)) {
    pending_ = Pending{scancode, keycode, mod};
    return;
  }
  deliver(HostKey{scancode, keycode, mod, {}}, out);
}

void KeyAssembler::text(std::string_view utf8, std::vector<KeyEvent>& out) {
  if (utf8.empty()) return;
  // The first character belongs to the key pressed before it (if any); the rest (an input
  // method's composed text) come with no key of their own.
  std::size_t split = 1;
  while (split < utf8.size() && (static_cast<unsigned char>(utf8[split]) & 0xC0) == 0x80) ++split;
  if (pending_) {
    const Pending p = *pending_;
    pending_.reset();
    deliver(HostKey{p.scancode, p.keycode, p.mod, utf8.substr(0, split)}, out);
  } else {
    deliver(HostKey{SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, KMOD_NONE, utf8.substr(0, split)}, out);
  }
  if (split < utf8.size()) text(utf8.substr(split), out);
}

void KeyAssembler::flush(std::vector<KeyEvent>& out) {
  if (!pending_) return;
  const Pending p = *pending_;
  pending_.reset();
  // A plain key that typed nothing (a dead key, say) gives nothing; Alt with a key that
  // typed nothing is the Alt combination.
  deliver(HostKey{p.scancode, p.keycode, p.mod, {}}, out);
}

}  // namespace rivuk
