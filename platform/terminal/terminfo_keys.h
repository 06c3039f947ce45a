#pragma once
// The key strings a terminal type's terminfo entry names, read through ncurses, for the key
// decoder to know besides its own table. Only strings of the forms the decoder reads as one
// sequence (beginning "ESC [" or "ESC O") are kept.

#include <vector>

#include "platform/terminal/key_decoder.h"

namespace rivuk {

// The key strings of the terminal ncurses has set up (after setupterm).
std::vector<KeyString> currentTerminfoKeys();

// The key strings of the entry `term` names; empty when terminfo has no such entry.
std::vector<KeyString> terminfoKeysFor(const char* term);

}  // namespace rivuk
