#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <string_view>

#include "platform/cp437.h"

namespace rivuk {
namespace {

constexpr std::uint8_t kEscape = 0x1b;
constexpr std::uint8_t kBell = 0x07;
constexpr std::uint8_t kDelete = 0x7f;
// C1 controls, as single bytes.
constexpr std::uint8_t kC1Dcs = 0x90, kC1Sos = 0x98, kC1Csi = 0x9b, kC1St = 0x9c, kC1Osc = 0x9d,
                       kC1Pm = 0x9e, kC1Apc = 0x9f, kC1Ss3 = 0x8f;

// Keys of the kitty keyboard protocol that have no legacy encoding: code points of a
// private-use range.
constexpr long kKittyScrollLock = 57359;
constexpr long kKittyPrintScreen = 57361;
constexpr long kKittyPause = 57362;
constexpr long kKittyKeypadFirst = 57399;  // keypad 0-9, then . / * - + Enter =
constexpr std::string_view kKittyKeypad = "0123456789./*-+\r=";

// No key has a number larger than the largest code point.
constexpr long kLargestNumber = 0x10ffff;
constexpr std::size_t kMostParameters = 8;

// The keys "CSI number ~" sends (xterm, VT220, tmux, the Linux console, rxvt).
struct TildeKey {
  int number;
  NamedKey key;
};
constexpr TildeKey kTildeKeys[] = {
    {1, NamedKey::Home},   {2, NamedKey::Insert},   {3, NamedKey::Delete}, {4, NamedKey::End},
    {5, NamedKey::PageUp}, {6, NamedKey::PageDown}, {7, NamedKey::Home},   {8, NamedKey::End},
    {11, NamedKey::F1},    {12, NamedKey::F2},      {13, NamedKey::F3},    {14, NamedKey::F4},
    {15, NamedKey::F5},    {17, NamedKey::F6},      {18, NamedKey::F7},    {19, NamedKey::F8},
    {20, NamedKey::F9},    {21, NamedKey::F10},     {23, NamedKey::F11},   {24, NamedKey::F12},
};

// The keys a final byte names in CSI and SS3 sequences; lower-case finals are rxvt's
// Shift (CSI) and Ctrl (SS3) forms of the cursor keys.
struct FinalKey {
  std::uint8_t final;
  NamedKey key;
};
constexpr FinalKey kFinalKeys[] = {
    {'A', NamedKey::Up},    {'B', NamedKey::Down}, {'C', NamedKey::Right}, {'D', NamedKey::Left},
    {'H', NamedKey::Home},  {'F', NamedKey::End},  {'P', NamedKey::F1},    {'Q', NamedKey::F2},
    {'R', NamedKey::F3},    {'S', NamedKey::F4},   {'a', NamedKey::Up},    {'b', NamedKey::Down},
    {'c', NamedKey::Right}, {'d', NamedKey::Left},
};

// SS3 with these finals is the application keypad; it types its characters.
constexpr std::string_view kKeypadFinals = "jklmnopqrstuvwxyXM";
constexpr std::string_view kKeypadCharacters = "*+,-./0123456789=\r";

bool parameterByte(std::uint8_t b) { return b >= 0x30 && b <= 0x3f; }
bool intermediateByte(std::uint8_t b) { return b >= 0x20 && b <= 0x2f; }
bool finalByte(std::uint8_t b) { return b >= 0x40 && b <= 0x7e; }
bool privateMarker(std::uint8_t b) { return b >= 0x3c && b <= 0x3f; }

std::optional<KeyEvent> named(NamedKey name, Modifiers m) {
  const auto stroke = keyForNamedKey(name, m);
  if (!stroke) return std::nullopt;
  return eventFor(*stroke, m);
}

// A character key as a terminal reports it: a code point with modifiers.
std::optional<KeyEvent> character(long codepoint, Modifiers m) {
  if (codepoint < 0 || codepoint > kLargestNumber) return std::nullopt;
  switch (codepoint) {
    case 8:
    case kDelete: return named(NamedKey::Backspace, m);
    case 9: return named(NamedKey::Tab, m);
    case 13: return named(NamedKey::Enter, m);
    case kEscape: return named(NamedKey::Escape, m);
    case kKittyPause:
    case kKittyScrollLock:
      if (m.ctrl && !m.alt) return kCtrlBreak;
      return std::nullopt;
    case kKittyPrintScreen: return named(NamedKey::PrintScreen, m);
    default: break;
  }
  if (codepoint >= kKittyKeypadFirst &&
      codepoint < kKittyKeypadFirst + static_cast<long>(kKittyKeypad.size())) {
    return character(kKittyKeypad[static_cast<std::size_t>(codepoint - kKittyKeypadFirst)], m);
  }
  if (codepoint < 0x20) {
    // Control characters are Ctrl with the key of their letter or sign.
    const long base = codepoint == 0 ? ' ' : codepoint <= 26 ? codepoint + 0x60 : codepoint + 0x40;
    return character(base, {m.shift, true, m.alt});
  }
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

// The modifier parameter of xterm and kitty: 1 plus a bit set (1 Shift, 2 Alt, 4 Ctrl; the
// others, Super, Caps Lock and Num Lock among them, have no part in a PC keystroke).
Modifiers modifiersFrom(long parameter, bool alt) {
  const long bits = parameter > 1 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 4) != 0, alt || (bits & 2) != 0};
}

// The kitty keyboard protocol's event types, the second part of the modifier parameter
// ("CSI 97;5:3u"): 1 a press (also when the part is left out), 2 a repeat, 3 a release.
constexpr long kKittyRelease = 3;

// The parameters of a control sequence: numbers separated by ';', each the first of its
// ':'-separated parts, and the kitty event type. False when they are not that, or a number
// is too large for any key.
struct Parameters {
  std::array<long, kMostParameters> values{};
  std::size_t count = 0;
  long eventType = 0;  // the second part of the second parameter; 0 when there is none
  long at(std::size_t i, long missing = 0) const { return i < count ? values[i] : missing; }
  bool released() const { return eventType == kKittyRelease; }
};

bool parse(std::span<const std::uint8_t> bytes, Parameters& p) {
  if (bytes.empty()) return true;
  long value = 0;
  std::size_t part = 0;  // which ':' part of the parameter the digits belong to
  p.count = 1;
  for (const std::uint8_t b : bytes) {
    if (b >= '0' && b <= '9') {
      long& into = part == 0 ? value : p.eventType;
      if (part > 1 || (part == 1 && p.count != 2)) continue;
      into = into * 10 + (b - '0');
      if (into > kLargestNumber) return false;
    } else if (b == ';') {
      p.values[p.count - 1] = value;
      if (p.count == kMostParameters) return false;
      ++p.count;
      value = 0;
      part = 0;
    } else if (b == ':') {
      ++part;
    } else {
      return false;
    }
  }
  p.values[p.count - 1] = value;
  return true;
}

std::optional<NamedKey> finalKey(std::uint8_t final) {
  for (const FinalKey& k : kFinalKeys) {
    if (k.final == final) return k.key;
  }
  return std::nullopt;
}

std::optional<NamedKey> tildeKey(long number) {
  for (const TildeKey& k : kTildeKeys) {
    if (k.number == number) return k.key;
  }
  return std::nullopt;
}

bool upper(std::uint8_t b) { return b >= 'A' && b <= 'Z'; }

}  // namespace

KeyDecoder::KeyDecoder(std::vector<KeyString> terminfoKeys,
                       std::optional<std::uint8_t> quitCharacter)
    : terminfoKeys_(std::move(terminfoKeys)) {
  // Escape begins sequences and cannot stand for a key of its own here.
  if (quitCharacter && *quitCharacter < 0x80 && *quitCharacter != kEscape) {
    quitKey_ = character(*quitCharacter, {});
  }
}

std::optional<KeyDecoder::Clock::time_point> KeyDecoder::deadline() const {
  if (!pendingSince_) return std::nullopt;
  const Clock::time_point escape = *pendingSince_ + kEscapeWait;
  if (awaitingAnswer()) return std::max(escape, *answersUntil_);
  return escape;
}

void KeyDecoder::awaitAnswers(Clock::time_point until) { answersUntil_ = until; }

void KeyDecoder::answersIn() { answersUntil_.reset(); }

bool KeyDecoder::mayBeginAnswer() const {
  switch (state_) {
    case State::Escape: return true;  // after a typed Escape too: an answer may follow it
    case State::Csi:
    case State::CsiDrop:
      // Mouse reports and the like begin with a marker no answer has.
      return introducer_ == '[' &&
             (keptLength_ == 0 || kept_[0] == '?' || (kept_[0] >= '0' && kept_[0] <= '9'));
    case State::String:
    case State::StringEscape: return introducer_ == '_';
    default: return false;
  }
}

bool KeyDecoder::awaitingAnswer() const {
  return answersUntil_ && pendingSince_ && *pendingSince_ < *answersUntil_ && mayBeginAnswer();
}

void KeyDecoder::feed(std::span<const std::uint8_t> bytes, Clock::time_point now,
                      DecodedInput& out) {
  expire(now, out);
  for (const std::uint8_t b : bytes) {
    take(b, out);
    if (state_ != State::Ground && !pendingSince_) pendingSince_ = now;
  }
}

void KeyDecoder::expire(Clock::time_point now, DecodedInput& out) {
  settle(now, out);
  // The wait for answers is over once its time has passed and nothing of one is open.
  if (answersUntil_ && now >= *answersUntil_ && !awaitingAnswer()) answersUntil_.reset();
}

void KeyDecoder::settle(Clock::time_point now, DecodedInput& out) {
  const auto due = deadline();
  if (!due || now < *due) return;
  if (awaitingAnswer()) {
    toGround();  // an answer cut off by the end of the wait for it: dropped whole
    return;
  }
  // What began a sequence and was followed by nothing is the key it would be on its own:
  // Escape, or Alt with the introducer's key. Anything longer was cut short and is dropped.
  const bool bare = keptLength_ == 0 && !c1Introducer_;
  switch (state_) {
    case State::Escape: emit(named(NamedKey::Escape, {false, false, alt_}), out); break;
    case State::Csi:
    case State::Ss3:
    case State::String:
      if (bare) emit(character(introducer_, {false, false, true}), out);
      break;
    default: break;
  }
  toGround();
}

void KeyDecoder::enter(State state) { state_ = state; }

void KeyDecoder::toGround() {
  state_ = State::Ground;
  alt_ = false;
  keptLength_ = 0;
  overlong_ = false;
  c1Introducer_ = false;
  continuationBytes_ = 0;
  pendingSince_.reset();
}

void KeyDecoder::startSequence(State state, std::uint8_t introducer) {
  state_ = state;
  introducer_ = introducer;
  keptLength_ = 0;
  overlong_ = false;
}

bool KeyDecoder::keep(std::uint8_t byte, std::size_t bound) {
  if (keptLength_ >= bound) return false;
  kept_[keptLength_++] = byte;
  return true;
}

void KeyDecoder::emit(std::optional<KeyEvent> event, DecodedInput& out) {
  if (!event) return;
  out.emplace_back(quitKey_ && *event == *quitKey_ ? kCtrlBreak : *event);
}

void KeyDecoder::abandon(std::uint8_t byte, DecodedInput& out) {
  toGround();
  take(byte, out);
}

void KeyDecoder::take(std::uint8_t b, DecodedInput& out) {
  switch (state_) {
    case State::Ground: ground(b, out); return;
    case State::Utf8: utf8(b, out); return;
    case State::Escape: escape(b, out); return;
    case State::Csi:
    case State::CsiDrop: csi(b, out); return;
    case State::Ss3: ss3(b, out); return;
    case State::LinuxFunction:
      if (b >= 'A' && b <= 'E') {
        emit(named(static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (b - 'A')),
                   {false, false, alt_}),
             out);
        toGround();
      } else if (finalByte(b)) {
        toGround();
      } else {
        abandon(b, out);
      }
      return;
    case State::OldMouse:
      if (--oldMouseBytes_ == 0) toGround();
      return;
    case State::String:
    case State::StringEscape: string(b, out); return;
  }
}

void KeyDecoder::ground(std::uint8_t b, DecodedInput& out) {
  if (b == kEscape) {
    enter(State::Escape);
    return;
  }
  if (b < 0x80) {
    emit(character(b, {false, false, alt_}), out);
    toGround();
    return;
  }
  if (b <= 0x9f) {
    c1(b);
    return;
  }
  // The lead byte of a UTF-8 character; overlong forms and surrogates are ruled out by the
  // range its first continuation byte may take.
  lowest_ = 0x80;
  highest_ = 0xbf;
  if (b >= 0xc2 && b <= 0xdf) {
    continuationBytes_ = 1;
    codepoint_ = b & 0x1f;
  } else if (b >= 0xe0 && b <= 0xef) {
    continuationBytes_ = 2;
    codepoint_ = b & 0x0f;
    if (b == 0xe0) lowest_ = 0xa0;
    if (b == 0xed) highest_ = 0x9f;
  } else if (b >= 0xf0 && b <= 0xf4) {
    continuationBytes_ = 3;
    codepoint_ = b & 0x07;
    if (b == 0xf0) lowest_ = 0x90;
    if (b == 0xf4) highest_ = 0x8f;
  } else {
    toGround();  // a stray continuation byte, or one that never begins a character
    return;
  }
  enter(State::Utf8);
}

void KeyDecoder::utf8(std::uint8_t b, DecodedInput& out) {
  if (b < lowest_ || b > highest_) {
    toGround();  // the character is broken off: it is dropped, and the byte read afresh
    take(b, out);
    return;
  }
  lowest_ = 0x80;
  highest_ = 0xbf;
  codepoint_ = (codepoint_ << 6) | (b & 0x3f);
  if (--continuationBytes_ > 0) return;
  emit(character(static_cast<long>(codepoint_), {false, false, alt_}), out);
  toGround();
}

void KeyDecoder::c1(std::uint8_t b) {
  // A C1 control outside a UTF-8 character. The introducers begin what their 7-bit forms
  // begin; the others have no key.
  alt_ = false;
  c1Introducer_ = true;
  switch (b) {
    case kC1Csi: startSequence(State::Csi, '['); return;
    case kC1Ss3: startSequence(State::Ss3, 'O'); return;
    case kC1Dcs: startSequence(State::String, 'P'); return;
    case kC1Osc: startSequence(State::String, ']'); return;
    case kC1Apc: startSequence(State::String, '_'); return;
    case kC1Pm: startSequence(State::String, '^'); return;
    case kC1Sos: startSequence(State::String, 'X'); return;
    default: toGround(); return;  // ST and the rest
  }
}

void KeyDecoder::escape(std::uint8_t b, DecodedInput& out) {
  switch (b) {
    case kEscape:
      // Alt+Escape, or Alt before a sequence (rxvt sends Alt+cursor keys so); a third
      // Escape settles the first two as Alt+Escape.
      if (alt_) {
        emit(named(NamedKey::Escape, {false, false, true}), out);
        alt_ = false;
      } else {
        alt_ = true;
      }
      return;
    case '[': startSequence(State::Csi, b); return;
    case 'O': startSequence(State::Ss3, b); return;
    case 'P':
    case ']':
    case '_':
    case '^':
    case 'X': startSequence(State::String, b); return;
    default: break;
  }
  if (b >= 0x80 && b <= 0x9f) {
    abandon(b, out);  // a C1 control ends the Escape unanswered
    return;
  }
  // Alt with the key that follows.
  state_ = State::Ground;
  alt_ = true;
  ground(b, out);
}

void KeyDecoder::csi(std::uint8_t b, DecodedInput& out) {
  if (finalByte(b)) {
    if (state_ == State::Csi) {
      if (b == '[' && keptLength_ == 0) {
        enter(State::LinuxFunction);
        return;
      }
      if (b == 'M' && keptLength_ == 0) {
        oldMouseBytes_ = 3;  // button, column and row, one byte each
        enter(State::OldMouse);
        return;
      }
      dispatchCsi(b, out);
    }
    toGround();
    return;
  }
  if (b < 0x20 || b >= kDelete) {
    abandon(b, out);  // a control character, Escape or a non-ASCII byte breaks it off
    return;
  }
  if (state_ == State::CsiDrop) return;
  // Parameters, then intermediates; anything else, or too much of it, is dropped whole.
  const bool afterIntermediate = keptLength_ > 0 && intermediateByte(kept_[keptLength_ - 1]);
  const bool wellPlaced = intermediateByte(b) || (parameterByte(b) && !afterIntermediate);
  if (!wellPlaced || !keep(b, kLongestSequence)) enter(State::CsiDrop);
}

void KeyDecoder::ss3(std::uint8_t b, DecodedInput& out) {
  if (finalByte(b)) {
    dispatchSs3(b, out);
    toGround();
    return;
  }
  if ((b >= '0' && b <= '9') || b == ';') {
    if (!keep(b, kLongestSequence)) toGround();
    return;
  }
  abandon(b, out);
}

void KeyDecoder::string(std::uint8_t b, DecodedInput& out) {
  if (state_ == State::StringEscape) {
    if (b == '\\') {
      dispatchString(out);
      toGround();
      return;
    }
    toGround();  // an Escape within a string ends it unfinished and begins anew
    enter(State::Escape);
    take(b, out);
    return;
  }
  if (b == kBell || b == kC1St) {
    dispatchString(out);
    toGround();
    return;
  }
  if (b == kEscape) {
    enter(State::StringEscape);
    return;
  }
  if (!keep(b, kLongestString)) overlong_ = true;
}

void KeyDecoder::dispatchCsi(std::uint8_t final, DecodedInput& out) {
  const std::span<const std::uint8_t> body(kept_.data(), keptLength_);
  const bool intermediates =
      std::any_of(body.begin(), body.end(), [](std::uint8_t b) { return intermediateByte(b); });
  const std::uint8_t marker = body.empty() || !privateMarker(body[0]) ? 0 : body[0];
  // Answers are handed on whole, however many parameters they list; a mode's state
  // ("CSI ? mode ; state $ y") is the one answer with an intermediate.
  const bool modeReport = marker == '?' && final == 'y' && body.back() == '$' &&
                          std::count_if(body.begin(), body.end(), intermediateByte) == 1;
  if (modeReport) {
    out.emplace_back(TerminalAnswer{"\x1b[" + std::string(body.begin(), body.end()) + "y"});
    return;
  }
  if (intermediates) return;  // no key sends one
  if ((marker == '?' && (final == 'u' || final == 'c')) || (marker == 0 && final == 't')) {
    std::string answer = "\x1b[";
    answer.append(body.begin(), body.end());
    answer += static_cast<char>(final);
    out.emplace_back(TerminalAnswer{std::move(answer)});
    return;
  }
  Parameters p;
  if (!parse(marker ? body.subspan(1) : body, p)) return;

  if (marker == '<' && (final == 'M' || final == 'm')) {
    if (p.count != 3) return;
    const long b = p.values[0];
    PointerEvent e;
    e.button = static_cast<int>(b & ~(4 | 8 | 16 | 32));
    e.column = static_cast<int>(p.values[1]);
    e.row = static_cast<int>(p.values[2]);
    e.released = final == 'm';
    e.motion = (b & 32) != 0;
    e.modifiers = {(b & 4) != 0, (b & 16) != 0, (b & 8) != 0};
    out.emplace_back(e);
    return;
  }
  if (marker != 0) return;
  // Letting go of a key presses nothing; a repeat of a held key counts as a press.
  if (p.released()) return;

  std::optional<KeyEvent> event;
  if (final == '~' || final == '^' || final == '@') {
    // rxvt marks Ctrl with '^' and Ctrl+Shift with '@' in place of a modifier parameter.
    Modifiers m = modifiersFrom(p.at(1), alt_);
    if (final != '~') m = {final == '@', true, alt_};
    if (const auto key = tildeKey(p.at(0))) event = named(*key, m);
  } else if (final == 'u') {
    if (p.at(0) > 0) event = character(p.at(0), modifiersFrom(p.at(1), alt_));
  } else if (final == 'Z') {
    event = named(NamedKey::Tab, {true, false, alt_});
  } else if (const auto key = finalKey(final)) {
    Modifiers m = modifiersFrom(p.at(1), alt_);
    if (!upper(final)) m.shift = true;
    event = named(*key, m);
  }
  if (event) {
    emit(event, out);
    return;
  }
  emitTerminfoKey(final, out);
}

void KeyDecoder::dispatchSs3(std::uint8_t final, DecodedInput& out) {
  Parameters p;
  if (!parse(std::span<const std::uint8_t>(kept_.data(), keptLength_), p)) return;
  Modifiers m = modifiersFrom(p.count > 0 ? p.values[p.count - 1] : 0, alt_);
  if (const std::size_t pad = kKeypadFinals.find(static_cast<char>(final));
      pad != std::string_view::npos) {
    emit(character(kKeypadCharacters[pad], m), out);
    return;
  }
  if (const auto key = finalKey(final)) {
    if (!upper(final)) m.ctrl = true;
    emit(named(*key, m), out);
    return;
  }
  emitTerminfoKey(final, out);
}

void KeyDecoder::dispatchString(DecodedInput& out) {
  // Of all strings only the answer to the graphics query is wanted: "APC G ... ST".
  if (introducer_ != '_' || overlong_ || keptLength_ == 0 || kept_[0] != 'G') return;
  std::string answer = "\x1b_";
  answer.append(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(keptLength_));
  answer += "\x1b\\";
  out.emplace_back(TerminalAnswer{std::move(answer)});
}

bool KeyDecoder::emitTerminfoKey(std::uint8_t final, DecodedInput& out) {
  if (terminfoKeys_.empty()) return false;
  std::string bytes = {static_cast<char>(kEscape), static_cast<char>(introducer_)};
  bytes.append(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(keptLength_));
  bytes += static_cast<char>(final);
  for (const KeyString& k : terminfoKeys_) {
    if (k.bytes == bytes) {
      KeyEvent event = k.event;
      event.alt = event.alt || alt_;
      emit(event, out);
      return true;
    }
  }
  return false;
}

}  // namespace rivuk
