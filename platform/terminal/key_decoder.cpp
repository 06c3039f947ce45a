#include "platform/terminal/key_decoder.h"

#include <termkey.h>

#include <cstring>

#include "platform/pc_keys.h"
#include "platform/cp437.h"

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
  if (codepoint < 0 || codepoint > 0x10ffff) return std::nullopt;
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
  const auto code = cp437ForTyped(static_cast<char32_t>(codepoint));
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

std::optional<KeyEvent> symbol(int sym, Modifiers m) {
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
  // Read as plain numbers: for some malformed sequences libtermkey leaves values in these
  // fields that are none of its types or symbols.
  int type = 0;
  std::memcpy(&type, &key.type, sizeof type);
  int sym = 0;
  std::memcpy(&sym, &key.code.sym, sizeof sym);
  switch (type) {
    case TERMKEY_TYPE_UNICODE: return character(key.code.codepoint, m);
    case TERMKEY_TYPE_FUNCTION: return function(key.code.number, m);
    case TERMKEY_TYPE_KEYSYM: return symbol(sym, m);
    default: return std::nullopt;  // mouse, position and mode reports, unknown sequences
  }
}

namespace {

constexpr std::uint8_t kEscape = 0x1b;
constexpr std::uint8_t kControlSequenceIntroducer = 0x9b;
constexpr std::size_t kLongestSequence = 64;  // longer than any key's
// No key's parameter is larger than the largest code point; libtermkey makes larger ones
// into characters it cannot hold.
constexpr long kLargestParameter = 0x10ffff;

bool intermediateByte(std::uint8_t b) { return b >= 0x20 && b <= 0x2f; }
// Where libtermkey ends a CSI sequence: any byte from 0x40 to 0x7F.
bool endingByte(std::uint8_t b) { return b >= 0x40 && b <= 0x7f; }

int utf8ContinuationBytes(std::uint8_t lead) {
  if (lead >= 0xc0 && lead <= 0xdf) return 1;
  if (lead >= 0xe0 && lead <= 0xef) return 2;
  if (lead >= 0xf0 && lead <= 0xf7) return 3;
  return 0;
}

}  // namespace

void SequenceGuard::take(std::span<const std::uint8_t> bytes, std::string& out) {
  for (const std::uint8_t b : bytes) take(b, out);
}

void SequenceGuard::reset() {
  state_ = State::Ground;
  held_.clear();
  drop_ = false;
  parameter_ = 0;
}

void SequenceGuard::take(std::uint8_t b, std::string& out) {
  switch (state_) {
    case State::Ground:
      if (continuationBytes_ > 0 && b >= 0x80 && b <= 0xbf) {
        --continuationBytes_;
        out += static_cast<char>(b);
        return;
      }
      continuationBytes_ = 0;
      if (b == kEscape || b == kControlSequenceIntroducer) {
        held_ += static_cast<char>(b);
        state_ = b == kEscape ? State::Escape : State::Sequence;
        return;
      }
      continuationBytes_ = utf8ContinuationBytes(b);
      out += static_cast<char>(b);
      return;
    case State::Escape:
      if (b == '[') {
        held_ += '[';
        state_ = State::Sequence;
        return;
      }
      out += held_;  // an Escape before anything else: libtermkey makes it Alt or a key
      reset();
      take(b, out);
      return;
    case State::Sequence:
      if (endingByte(b)) {
        if (!drop_) out += held_ + static_cast<char>(b);
        reset();
        return;
      }
      if (b >= '0' && b <= '9') {
        if (!drop_) parameter_ = parameter_ * 10 + (b - '0');
        if (parameter_ > kLargestParameter) drop_ = true;
      } else {
        parameter_ = 0;
      }
      if (drop_ || intermediateByte(b) || held_.size() >= kLongestSequence) {
        drop_ = true;
        held_.clear();  // nothing of it goes on; only its end is still awaited
      } else {
        held_ += static_cast<char>(b);
      }
      return;
  }
}

void SequenceGuard::release(std::string& out) {
  if (!drop_) out += held_;
  reset();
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
  std::string passed;
  guard_.take(bytes, passed);
  push(passed, out, now);
  if (guard_.holding() && !pendingSince_) pendingSince_ = now;
  return out;
}

void KeyDecoder::push(std::string_view bytes, std::vector<KeyEvent>& out, Clock::time_point now) {
  while (!bytes.empty()) {
    std::size_t taken = termkey_push_bytes(tk(termkey_.get()), bytes.data(), bytes.size());
    if (taken == static_cast<std::size_t>(-1)) taken = 0;
    bytes.remove_prefix(taken);
    drain(out, now);
    if (taken == 0 && !forceOut(out)) break;  // a full buffer that nothing can empty
  }
  drain(out, now);
}

bool KeyDecoder::forceOut(std::vector<KeyEvent>& out) {
  const std::size_t before = termkey_get_buffer_remaining(tk(termkey_.get()));
  TermKeyKey key{};
  while (termkey_getkey_force(tk(termkey_.get()), &key) == TERMKEY_RES_KEY) {
    if (auto event = pcKeyFor(key)) out.push_back(*event);
  }
  pendingSince_.reset();
  return termkey_get_buffer_remaining(tk(termkey_.get())) > before;
}

void KeyDecoder::drain(std::vector<KeyEvent>& out, Clock::time_point now) {
  TermKeyKey key{};
  TermKeyResult result;
  while ((result = termkey_getkey(tk(termkey_.get()), &key)) == TERMKEY_RES_KEY) {
    if (auto event = pcKeyFor(key)) out.push_back(*event);
  }
  if (result == TERMKEY_RES_AGAIN || guard_.holding()) {
    if (!pendingSince_) pendingSince_ = now;
  } else {
    pendingSince_.reset();
  }
}

std::vector<KeyEvent> KeyDecoder::expire(Clock::time_point now) {
  std::vector<KeyEvent> out;
  const auto due = deadline();
  if (!termkey_ || !due || now < *due) return out;
  std::string released;
  guard_.release(released);
  pendingSince_.reset();
  push(released, out, now);
  forceOut(out);
  drain(out, now);  // a forced key may leave complete keys behind it
  return out;
}

}  // namespace rivuk
