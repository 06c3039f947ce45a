/*
 * Turns a line of words into key and tap events, each stamped with the poll it arrives at.
 * parseKeyScript() splits the line at white space and keeps a running poll number, which waits
 * move forward and events step by one. It passes tap words to parseTapWord() and other words,
 * except waits, to parseKeyWord(), which strips the modifier prefixes before it looks up the key.
 * The first word that fails ends the parse, and no partial script is returned.
 */
#include "platform/headless/key_script.h"

#include <array>
#include <cctype>
#include <charconv>
#include <utility>

#include "platform/pacer.h"
#include "platform/pc_keys.h"

namespace rivuk {
namespace {

constexpr std::array<std::pair<std::string_view, NamedKey>, 27> kNamedKeys = {{
    {"f1", NamedKey::F1},       {"f2", NamedKey::F2},         {"f3", NamedKey::F3},
    {"f4", NamedKey::F4},       {"f5", NamedKey::F5},         {"f6", NamedKey::F6},
    {"f7", NamedKey::F7},       {"f8", NamedKey::F8},         {"f9", NamedKey::F9},
    {"f10", NamedKey::F10},     {"f11", NamedKey::F11},       {"f12", NamedKey::F12},
    {"up", NamedKey::Up},       {"down", NamedKey::Down},     {"left", NamedKey::Left},
    {"right", NamedKey::Right}, {"home", NamedKey::Home},     {"end", NamedKey::End},
    {"pgup", NamedKey::PageUp}, {"pgdn", NamedKey::PageDown}, {"ins", NamedKey::Insert},
    {"del", NamedKey::Delete},  {"enter", NamedKey::Enter},   {"tab", NamedKey::Tab},
    {"backspace", NamedKey::Backspace}, {"esc", NamedKey::Escape},
    {"prtsc", NamedKey::PrintScreen},
}};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A whole word of decimal digits as a number.
std::optional<std::uint64_t> number(std::string_view digits) {
  std::uint64_t n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // Empty text, a sign, trailing characters and a value beyond 64 bits all give nullopt, so a
  // caller can't tell overflow from a malformed word by this result alone.
  if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

constexpr std::uint64_t kGridRows = 25;
constexpr std::uint64_t kGridColumns = 40;

}  // namespace

std::optional<GridPress> parseTapWord(std::string_view word) {
  constexpr std::string_view kPrefix = "tap:";
  if (!word.starts_with(kPrefix)) return std::nullopt;
  word.remove_prefix(kPrefix.size());
  const std::size_t comma = word.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto row = number(word.substr(0, comma));
  // Everything after the first comma must be one number, so "tap:1,2,3" is refused.
  const auto column = number(word.substr(comma + 1));
  if (!row || !column || *row < 1 || *row > kGridRows || *column < 1 || *column > kGridColumns)
    return std::nullopt;
  return GridPress{static_cast<int>(*row), static_cast<int>(*column)};
}

std::optional<KeyEvent> parseKeyWord(std::string_view word) {
  Modifiers m;
  for (;;) {
    // Without a '+', find gives npos, and adding 1 wraps it to 0, so head is empty and the loop
    // ends at the last else.
    const std::string head = lower(word.substr(0, word.find('+') + 1));
    // A '+' that ends the word is no prefix: "ctrl++" strips "ctrl+" and leaves "+" as the
    // character typed.
    if (word.size() <= head.size()) break;
    if (head == "shift+") m.shift = true;
    else if (head == "ctrl+") m.ctrl = true;
    else if (head == "alt+") m.alt = true;
    else break;
    word.remove_prefix(head.size());
  }
  // Single characters are handled before the name is lowered, so "a" and "A" stay different keys.
  if (word.size() == 1) {
    auto c = static_cast<std::uint8_t>(word[0]);
    // Shift types the key's other character, as on a PC keyboard; with Ctrl or Alt the key
    // gives what those give.
    if (m.shift && !m.ctrl && !m.alt) c = shiftedCharacter(c);
    return eventFor(keyForCharacter(c, m), m);
  }
  const std::string name = lower(word);
  if (name == "space") return eventFor(keyForCharacter(' ', m), m);
  if (name == "break") {
    if (!m.ctrl) return std::nullopt;
    return kCtrlBreak;
  }
  for (const auto& [text, key] : kNamedKeys) {
    if (name != text) continue;
    const auto stroke = keyForNamedKey(key, m);
    if (!stroke) return std::nullopt;
    return eventFor(*stroke, m);
  }
  return std::nullopt;
}

std::optional<KeyScript> parseKeyScript(std::string_view words, std::uint64_t firstPoll,
                                        std::string* error) {
  KeyScript script;
  std::uint64_t poll = firstPoll;
  std::size_t i = 0;
  while (i < words.size()) {
    while (i < words.size() && std::isspace(static_cast<unsigned char>(words[i]))) ++i;
    std::size_t j = i;
    while (j < words.size() && !std::isspace(static_cast<unsigned char>(words[j]))) ++j;
    if (i == j) break;
    const std::string_view word = words.substr(i, j - i);
    i = j;
    if (word.starts_with("wait:")) {
      const std::string_view digits = word.substr(5);
      const auto n = number(digits);
      const bool allDigits =
          !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
      // All digits but no number means the value overflowed. Testing *n against the limit first
      // keeps the subtraction from wrapping. From poll 1, a wait of kMostSlots - 1 is accepted and
      // one of kMostSlots is refused.
      if (allDigits && (!n || *n > PollPacer::kMostSlots || poll > PollPacer::kMostSlots - *n)) {
        if (error) {
          // Appended piece by piece: GCC 12 at -O3 takes "\"" + std::string for an
          // overlapping copy (a false -Wrestrict).
          *error = '"';
          *error += word;
          *error += "\" waits longer than the guide can count: ";
          *error += std::to_string(PollPacer::kMostSlots);
          *error += " polls in all at most";
        }
        return std::nullopt;
      }
      if (n) {
        // A wait adds to the poll the next key would have had: from poll 1, "a wait:3 b" puts a at
        // 1 and b at 5, with endPoll 6.
        poll += *n;
        continue;
      }
    } else if (word.starts_with("tap:")) {
      if (const auto press = parseTapWord(word)) {
        script.keys.push_back({poll++, *press});
        continue;
      }
    } else if (const auto event = parseKeyWord(word)) {
      script.keys.push_back({poll++, *event});
      continue;
    }
    // Malformed waits and taps, such as "wait:x" or "tap:0,1", also fall through to here.
    if (error) *error = "unknown word \"" + std::string(word) + "\"";
    return std::nullopt;
  }
  script.endPoll = poll;
  return script;
}

}  // namespace rivuk
