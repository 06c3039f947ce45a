#pragma once
// A script of keys in words, one key per poll: "space 7 enter 2".
//
// Words: a single character stands for itself ("7", "a", "A"); named keys are space, enter,
// tab, backspace, esc, f1-f12, up, down, left, right, home, end, pgup, pgdn, ins, del,
// prtsc; a prefix "shift+", "ctrl+" or "alt+" adds that modifier ("alt+a", "ctrl+left");
// "ctrl+break" is the break. "tap:ROW,COL" is a tap at that cell of the 40 x 25 grid (row
// 1-25, column 1-40). "wait:N" lets N polls pass with no key, N in decimal digits. Keys and taps
// are delivered on consecutive polls, the first on `firstPoll`.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_platform.h"

namespace rivuk {

struct KeyScript {
  std::vector<ScriptedKey> keys;
  std::uint64_t endPoll = 0;  // the poll after the last key or wait
};

// Parses a script; on a word it does not know, or a wait longer than the pacer of a real
// display can count (PollPacer::kMostSlots polls from the first), returns nullopt and says
// what is wrong in `error`, naming the word.
std::optional<KeyScript> parseKeyScript(std::string_view words, std::uint64_t firstPoll = 1,
                                        std::string* error = nullptr);

// One word of a script as a key event (no "wait:", no "tap:").
std::optional<KeyEvent> parseKeyWord(std::string_view word);

// The cell of a "tap:ROW,COL" word, or nullopt when the word is not one or the cell lies
// outside the grid.
std::optional<GridPress> parseTapWord(std::string_view word);

}  // namespace rivuk
