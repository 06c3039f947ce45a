#pragma once
// The screen as text for the page's live region: the 25 rows of the text screen, or of the
// console text laid over the graphics screen, each code as its code page 437 glyph in
// UTF-8, blanks at the ends of the rows left off, one row a line.

#include <string>

#include "platform/display_state.h"

namespace rivuk {

std::string screenText(const DisplayState& display);

}  // namespace rivuk
