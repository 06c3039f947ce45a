#pragma once
// Console output on a terminal that cannot show the guide's screens (one without colour): the
// failure report and the key prompt written as a teletype would, from the terminal's cursor
// where the shell left it, with nothing cleared first and nothing of the screen taken over,
// so that they stay on the screen after the ending.
//
// The display is then in the host mode, whose cells hold nothing but console output written
// from the top-left cell; what is new since the last look is written from there on, line by
// line, blanks at the ends of lines left out.

#include <string>

#include "platform/display_state.h"

namespace rivuk {

// How far the console output has been written to the terminal.
struct TeletypePosition {
  // The display cell the next byte comes from.
  int row = 1;
  int column = 1;
  int terminalColumn = 0;  // characters written on the terminal's current line
};

// The bytes (UTF-8 and CR LF) that bring the terminal up to `display`, and `written` past
// them. `wrapAt` is the terminal's width where it does not wrap at its right edge itself,
// 0 where it does.
std::string teletypeUpdate(const DisplayState& display, TeletypePosition& written, int wrapAt);

}  // namespace rivuk
