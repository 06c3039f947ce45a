#pragma once
// The title picture at full resolution over the half blocks, where the terminal takes images
// (kitty graphics or sixel): what to send for a display state, given what is on the screen
// now. Like the window, the image shows the graphics screen as the largest 4:3 rectangle
// the terminal's pixels allow, centred, with the border colour around it (over the half
// blocks' 40 x 25 cells, wherever the picture leaves them uncovered), and the console text
// drawn into it at its cells. Pure: the terminal back-end writes what this returns and keeps
// the state it gives.

#include <string>

#include "platform/display_state.h"
#include "platform/render/picture_fit.h"
#include "platform/terminal/frame.h"
#include "platform/terminal/sixel.h"

namespace rivuk {

enum class PictureProtocol : std::uint8_t { HalfBlocks, Kitty, Sixel };

// What of the picture the terminal shows.
struct PictureShown {
  bool kittyImage = false;
  std::string sixel;  // the sixel image on the screen; empty when none is
  friend bool operator==(const PictureShown&, const PictureShown&) = default;
};

struct PictureUpdate {
  std::string beforeCells;      // sent before the cells are drawn
  bool redrawAllCells = false;  // every cell must be drawn afresh (it takes a sixel away)
  std::string afterCells;       // sent after them
  PictureShown shown;           // what the screen shows once all is sent
};

// The most pixels across or down of a terminal that the picture is composed for: its image
// and the sixel image reaching from the terminal's corner stay within this each way (16
// million pixels, 64 MiB as 0xRRGGBB, at most). A terminal can claim up to 65535 pixels
// across and down, or cells of thousands of pixels; composing for that would take gigabytes.
inline constexpr int kLargestPictureSide = 4096;

// The cell size the picture is composed with in a terminal of `size` cells of `cells` pixels:
// `cells`, or unknown where the terminal would be more than kLargestPictureSide pixels across
// or down (so that the picture stays in half blocks for sixel, and a kitty image is scaled by
// the terminal into the screen area's cells).
CellPixels pictureCells(CellPixels cells, TerminalSize size);

// Where the image goes in a terminal of `frame.size` cells of `cells` pixels, in pixels from
// its top-left corner: the picture itself, and the image that holds it (the picture and the
// screen area's cells, the rest in the border colour).
struct PicturePlace {
  PixelRect picture;
  PixelRect image;
  friend bool operator==(const PicturePlace&, const PicturePlace&) = default;
};
PicturePlace placePicture(const DisplayState& display, TerminalSize size, CellPixels cells);

// The picture for `display` drawn in `frame` by `protocol`, with cells of `cells` pixels
// (sixel needs them; a kitty image without them is scaled into the screen area's cells).
// `cellsRedrawn` says whether the cells beneath change (the canvas will draw over a sixel image
// there); only then, or when the picture changes, is a sixel image sent again. A kitty image is
// sent whenever the screen is presented with the picture.
PictureUpdate composePicture(const DisplayState& display, const TerminalFrame& frame,
                             PictureProtocol protocol, CellPixels cells, const PictureShown& shown,
                             bool cellsRedrawn);

}  // namespace rivuk
