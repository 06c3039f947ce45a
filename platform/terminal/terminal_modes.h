#pragma once
// The terminal modes the guide turns on, each with its way back: the alternate screen and
// the hidden cursor from the terminfo entry at the start, then what the terminal's answers
// allow (the kitty keyboard protocol, mouse reports, kitty images to delete, synchronized
// update to end). The ways back are kept in the reverse order of the modes.

#include <string>

#include "platform/terminal/terminal_canvas.h"
#include "platform/terminal/terminal_picture.h"
#include "platform/terminal/terminal_probe.h"

namespace rivuk {

struct TerminalModes {
  std::string on;   // everything turned on so far, to turn on again after a stop
  std::string off;  // the way back from all of it
};

// The modes of the start, from the canvas' terminfo entry.
TerminalModes startModes(const TerminalCanvas& canvas);

// Adds the modes the answers allow to `modes`; returns the bytes that turn them on now.
std::string addAnsweredModes(const TerminalFeatures& answered, TerminalModes& modes);

// How the title picture is drawn at full resolution: kitty graphics where answered, else
// sixel where answered, else not (half blocks only).
PictureProtocol pictureProtocolFor(const TerminalFeatures& answered);

}  // namespace rivuk
