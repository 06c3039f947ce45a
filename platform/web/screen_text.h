#pragma once
// The screen as text for the page's live region: the 25 rows of the text screen, or of the
// console text laid over the graphics screen, each code as its code page 437 glyph in
// UTF-8, blanks at the ends of the rows left off, one row a line.

#include <string>

#include "platform/display_state.h"

namespace rivuk {

std::string screenText(const DisplayState& display);

// The screen as a screen reader should hear it, one line a thing said: the rows with their
// blanks left off and blank rows left out; where rows hold numbered labels ("7.CHANNEL
// BASS"), each label is a line of its own, the labels of consecutive rows in number order
// and marked as list items (a tab before each); and the console text over the graphics
// screen (a report) as its sentences, a row that fills the screen's width running on into
// the next. Empty for the graphics screen with no text over it.
std::string spokenText(const DisplayState& display);

}  // namespace rivuk
