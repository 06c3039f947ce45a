#include "platform/terminal/key_decoder.h"

#include <termkey.h>

#include "platform/pc_keys.h"
#include "platform/terminal/cp437.h"

namespace rivuk {
namespace {

TermKey* tk(void* p) { return static_cast<TermKey*>(p); }

// Keys of the kitty keyboard protocol that have no legacy encoding: they arrive as code
// points of a private-use range.
constexpr long kKittyPrintScreen = 57361;
constexpr long kKittyPause = 57362;
constexpr long kKittyScrollLock = 57359;

// Function keys above F12 are how xterm-style terminfo entries name F1-F12 with modifiers:
// F13-F24 Shift, F25-F36 Ctrl, F37-F48 Ctrl+Shift, F49-F60 Alt, F61-F63 Alt+Shift.
constexpr Modifiers kFunctionKeyGroups[] = {
    {false, false, false}, {true, false, false}, {false, true, false},
    {true, true, false},   {false, false, true}, {true, false, true},
};

Modifiers modifiersOf(const TermKeyKey& key) {
  return {(key.modifiers & TERMKEY_KEYMOD_SHIFT) != 0, (key.modifiers & TERMKEY_KEYMOD_CTRL) != 0,
          (key.modifiers & TERMKEY_KEYMOD_ALT) != 0};
}

std::optional<KeyEvent> named(NamedKey name, Modifiers m) {
  const auto stroke = keyForNamedKey(name, m);
  if (!stroke) return std::nullopt;
  return eventFor(*stroke, m);
}

std::optional<KeyEvent> character(long codepoint, Modifiers m) {
  if (codepoint == kKittyPause || codepoint == kKittyScrollLock) {
    if (m.ctrl && !m.alt) return kCtrlBreak;
    return std::nullopt;
  }
  if (codepoint == kKittyPrintScreen) return named(NamedKey::PrintScreen, m);
  if (codepoint < 0x80) {
    auto c = static_cast<std::uint8_t>(codepoint);
    if (m.shift && c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 'a' + 'A');
    if (m.ctrl && !m.alt && c == ' ') return eventFor({' ', 57}, m);
    return eventFor(keyForCharacter(c, m), m);
  }
  const auto code = codeForGlyph(static_cast<char32_t>(codepoint));
  if (!code) return std::nullopt;
  return eventFor({*code, 0}, m);
}

std::optional<KeyEvent> function(int number, Modifiers m) {
  if (number < 1) return std::nullopt;
  const int group = (number - 1) / 12;
  if (group >= static_cast<int>(std::size(kFunctionKeyGroups))) return std::nullopt;
  const Modifiers g = kFunctionKeyGroups[group];
  const Modifiers all{m.shift || g.shift, m.ctrl || g.ctrl, m.alt || g.alt};
  return named(static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (number - 1) % 12), all);
}

std::optional<KeyEvent> symbol(TermKeySym sym, Modifiers m) {
  switch (sym) {
    case TERMKEY_SYM_BACKSPACE:
    case TERMKEY_SYM_DEL: return named(NamedKey::Backspace, m);
    case TERMKEY_SYM_TAB: return named(NamedKey::Tab, m);
    case TERMKEY_SYM_ENTER: return named(NamedKey::Enter, m);
    case TERMKEY_SYM_ESCAPE: return named(NamedKey::Escape, m);
    case TERMKEY_SYM_SPACE: return character(' ', m);
    case TERMKEY_SYM_UP: return named(NamedKey::Up, m);
    case TERMKEY_SYM_DOWN: return named(NamedKey::Down, m);
    case TERMKEY_SYM_LEFT: return named(NamedKey::Left, m);
    case TERMKEY_SYM_RIGHT: return named(NamedKey::Right, m);
    case TERMKEY_SYM_INSERT: return named(NamedKey::Insert, m);
    case TERMKEY_SYM_DELETE: return named(NamedKey::Delete, m);
    case TERMKEY_SYM_PAGEUP: return named(NamedKey::PageUp, m);
    case TERMKEY_SYM_PAGEDOWN: return named(NamedKey::PageDown, m);
    // tmux, screen and the Linux console send Home and End as the old Find and Select.
    case TERMKEY_SYM_HOME:
    case TERMKEY_SYM_FIND: return named(NamedKey::Home, m);
    case TERMKEY_SYM_END:
    case TERMKEY_SYM_SELECT: return named(NamedKey::End, m);
    case TERMKEY_SYM_PRINT: return named(NamedKey::PrintScreen, m);
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<KeyEvent> pcKeyFor(const TermKeyKey& key) {
  const Modifiers m = modifiersOf(key);
  switch (key.type) {
    case TERMKEY_TYPE_UNICODE: return character(key.code.codepoint, m);
    case TERMKEY_TYPE_FUNCTION: return function(key.code.number, m);
    case TERMKEY_TYPE_KEYSYM: return symbol(key.code.sym, m);
    default: return std::nullopt;  // mouse, position and mode reports, unknown sequences
  }
}

void KeyDecoder::TermKeyDeleter::operator()(void* p) const { termkey_destroy(tk(p)); }

KeyDecoder::KeyDecoder(const char* term) {
  const int flags = TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_NOTERMIOS | TERMKEY_FLAG_CONVERTKP;
  TermKey* created = termkey_new_abstract(term ? term : "xterm", flags);
  if (!created) created = termkey_new_abstract("xterm", flags);
  if (created) {
    termkey_set_canonflags(created, termkey_get_canonflags(created) | TERMKEY_CANON_DELBS);
    termkey_set_waittime(created, static_cast<int>(kEscapeWait.count()));
  }
  termkey_.reset(created);
}

KeyDecoder::~KeyDecoder() = default;

std::optional<KeyDecoder::Clock::time_point> KeyDecoder::deadline() const {
  if (!pendingSince_) return std::nullopt;
  return *pendingSince_ + kEscapeWait;
}

std::vector<KeyEvent> KeyDecoder::feed(std::span<const std::uint8_t> bytes,
                                       Clock::time_point now) {
  std::vector<KeyEvent> out;
  if (!termkey_) return out;
  while (!bytes.empty()) {
    std::size_t taken = termkey_push_bytes(
        tk(termkey_.get()), reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (taken == static_cast<std::size_t>(-1)) taken = 0;
    bytes = bytes.subspan(taken);
    drain(out, now);
    if (taken == 0 && !forceOut(out)) break;  // a full buffer that nothing can empty
  }
  return out;
}

bool KeyDecoder::forceOut(std::vector<KeyEvent>& out) {
  const std::size_t before = termkey_get_buffer_remaining(tk(termkey_.get()));
  TermKeyKey key;
  while (termkey_getkey_force(tk(termkey_.get()), &key) == TERMKEY_RES_KEY) {
    if (auto event = pcKeyFor(key)) out.push_back(*event);
  }
  pendingSince_.reset();
  return termkey_get_buffer_remaining(tk(termkey_.get())) > before;
}

void KeyDecoder::drain(std::vector<KeyEvent>& out, Clock::time_point now) {
  TermKeyKey key;
  TermKeyResult result;
  while ((result = termkey_getkey(tk(termkey_.get()), &key)) == TERMKEY_RES_KEY) {
    if (auto event = pcKeyFor(key)) out.push_back(*event);
  }
  if (result == TERMKEY_RES_AGAIN) {
    if (!pendingSince_) pendingSince_ = now;
  } else {
    pendingSince_.reset();
  }
}

std::vector<KeyEvent> KeyDecoder::expire(Clock::time_point now) {
  std::vector<KeyEvent> out;
  const auto due = deadline();
  if (!termkey_ || !due || now < *due) return out;
  forceOut(out);
  drain(out, now);  // a forced key may leave complete keys behind it
  return out;
}

}  // namespace rivuk
