/*
 * Turns the key strings of a terminfo entry into the events they stand for. A table covers the
 * named keys and a loop covers kf1 to kf63; both go through add(), which drops strings that are
 * absent or of another form. The lookups read ncurses' global cur_term, so terminfoKeysFor() makes
 * another entry current for the reading and then puts the former one back.
 */
#include "platform/terminal/terminfo_keys.h"

#include <string>

// Must come before curses.h, which otherwise defines macros with short common names that break C++
// code.
#define NCURSES_NOMACROS 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace rivuk {
namespace {

struct NamedCapability {
  const char* name;
  NamedKey key;
  Modifiers modifiers;
};

constexpr NamedCapability kCapabilities[] = {
    {"kcuu1", NamedKey::Up, {}},
    {"kcud1", NamedKey::Down, {}},
    {"kcub1", NamedKey::Left, {}},
    {"kcuf1", NamedKey::Right, {}},
    {"khome", NamedKey::Home, {}},
    {"kend", NamedKey::End, {}},
    {"kpp", NamedKey::PageUp, {}},
    {"knp", NamedKey::PageDown, {}},
    {"kich1", NamedKey::Insert, {}},
    {"kdch1", NamedKey::Delete, {}},
    {"kcbt", NamedKey::Tab, {true, false, false}},
    {"kent", NamedKey::Enter, {}},
};

// F13 and up are F1-F12 with modifiers in xterm-style entries.
constexpr Modifiers kFunctionKeyGroups[] = {
    {false, false, false}, {true, false, false}, {false, true, false},
    {true, true, false},   {false, false, true}, {true, false, true},
};

void add(std::vector<KeyString>& keys, const char* capability, NamedKey key, Modifiers m) {
  // tigetstr takes a writable name in older ncurses headers.
  std::string name = capability;
  const char* value = tigetstr(name.data());
  // tigetstr gives null for a capability the entry lacks and -1 for a name that is no string
  // capability.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
  const std::string bytes = value;
  // At least one byte must follow the two that begin the sequence: "ESC O P" passes, a bare "ESC
  // [" does not.
  if (bytes.size() < 3 || bytes[0] != '\x1b' || (bytes[1] != '[' && bytes[1] != 'O')) return;
  const auto stroke = keyForNamedKey(key, m);
  if (!stroke) return;
  keys.push_back({bytes, eventFor(*stroke, m)});
}

}  // namespace

std::vector<KeyString> currentTerminfoKeys() {
  std::vector<KeyString> keys;
  if (cur_term == nullptr) return keys;
  for (const NamedCapability& c : kCapabilities) add(keys, c.name, c.key, c.modifiers);
  for (int number = 1; number <= 63; ++number) {
    // kf15 gives group 1 and the third key, so Shift+F3; kf63 gives group 5, the table's last.
    const int group = (number - 1) / 12;
    const auto key = static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (number - 1) % 12);
    add(keys, ("kf" + std::to_string(number)).c_str(), key, kFunctionKeyGroups[group]);
  }
  return keys;
}

std::vector<KeyString> terminfoKeysFor(const char* term) {
  TERMINAL* before = cur_term;
  int error = 0;
  if (setupterm(term, -1, &error) != OK) {
    if (before != nullptr) set_curterm(before);
    return {};
  }
  std::vector<KeyString> keys = currentTerminfoKeys();
  // set_curterm returns the entry it replaces, here the one just read, which is freed only once it
  // is no longer current.
  TERMINAL* read = set_curterm(before);
  if (read != nullptr) del_curterm(read);
  return keys;
}

}  // namespace rivuk
