#include "platform/terminal/terminal_picture.h"

#include <algorithm>

#include "platform/terminal/kitty_graphics.h"
#include "platform/render/screen_renderer.h"

namespace rivuk {
namespace {

// The one image this program shows: the graphics screen.
constexpr std::uint32_t kPictureImage = 1;

bool showsPicture(const DisplayState& display, const TerminalFrame& frame) {
  return display.mode == DisplayMode::Graphics && !frame.tooSmall;
}

std::string kittyPicture(const DisplayState& display, const TerminalFrame& frame) {
  // Console text over the picture is drawn into the image as the display showed it.
  const Frame picture = renderPicture(display, BlinkPhase::On);
  const TerminalSize area = screenArea(display);
  const int top = (frame.size.rows - area.rows) / 2 + 1;
  const int left = (frame.size.columns - area.columns) / 2 + 1;
  // Save and restore the cursor around it, so that ncurses still knows where it is.
  std::string out =
      "\x1b"
      "7\x1b[" +
      std::to_string(top) + ";" + std::to_string(left) + "H";
  out += kittyShowImage(kPictureImage, picture.pixels, picture.width, picture.height, area.columns,
                        area.rows);
  out +=
      "\x1b"
      "8";
  return out;
}

std::string sixelPicture(const DisplayState& display, const TerminalFrame& frame,
                         CellPixels cells) {
  // Console text over the picture is drawn into the image as the display showed it, in its
  // own glyphs at its own cells: text written over a sixel image is kept above it by some
  // terminals and cuts a hole into it in others.
  const Frame picture = renderPicture(display, BlinkPhase::On);
  const TerminalSize area = screenArea(display);
  const int top = (frame.size.rows - area.rows) / 2;
  const int left = (frame.size.columns - area.columns) / 2;
  // The image is drawn in sixel display mode (?80 set): from the top-left corner of the
  // terminal, never scrolling, the cursor left where it is. Scrolling mode would put it at
  // the cursor but scroll the screen once it reaches the bottom row, as it does wherever the
  // terminal is 25 rows high. So the image reaches from the corner to the bottom-right of the
  // screen area, and above and to the left of the area its pixels are left unset. (xterm
  // draws no band within a band's height of its bottom edge, so in a terminal just 25 rows
  // high the last few pixel rows show the half blocks beneath.)
  const int areaWidth = area.columns * cells.width;
  const int areaHeight = area.rows * cells.height;
  const int width = left * cells.width + areaWidth;
  const int height = top * cells.height + areaHeight;
  const std::vector<std::uint32_t> scaled =
      scaleNearest(picture.pixels, picture.width, picture.height, areaWidth, areaHeight);
  std::vector<std::uint32_t> pixels(
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kSixelClear);
  for (int y = 0; y < areaHeight; ++y) {
    const std::ptrdiff_t to = (top * cells.height + y) * width + left * cells.width;
    std::copy_n(scaled.begin() + y * areaWidth, areaWidth, pixels.begin() + to);
  }
  return sixelImage(pixels, width, height);
}

}  // namespace

PictureUpdate composePicture(const DisplayState& display, const TerminalFrame& frame,
                             PictureProtocol protocol, CellPixels cells, const PictureShown& shown,
                             bool cellsRedrawn) {
  PictureUpdate update;
  update.shown = shown;
  const bool picture = showsPicture(display, frame);
  // Taken away before a screen without it is drawn.
  if (shown.kittyImage && !(picture && protocol == PictureProtocol::Kitty)) {
    update.beforeCells = kittyDeleteImage(kPictureImage);
    update.shown.kittyImage = false;
  }
  const bool sixel = picture && protocol == PictureProtocol::Sixel && cells.known();
  if (!shown.sixel.empty() && !sixel) {
    // A sixel image has no handle to delete it by: clearing the screen and drawing every
    // cell again takes it away, also where the next screen's cells are the same as those
    // beneath it.
    update.redrawAllCells = true;
    update.shown.sixel.clear();
  }
  // Sent after the cells beneath it.
  if (picture && protocol == PictureProtocol::Kitty) {
    update.afterCells = kittyPicture(display, frame);
    update.shown.kittyImage = true;
  }
  if (sixel) {
    std::string image = sixelPicture(display, frame, cells);
    if (image.empty() || (image == shown.sixel && !cellsRedrawn)) return update;
    // The mode is saved and put back around the image, and so is the cursor for ncurses.
    update.afterCells =
        "\x1b"
        "7\x1b[?80s\x1b[?80h" +
        image +
        "\x1b[?80r\x1b"
        "8";
    update.shown.sixel = std::move(image);
  }
  return update;
}

}  // namespace rivuk
