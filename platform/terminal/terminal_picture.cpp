#include "platform/terminal/terminal_picture.h"

#include <algorithm>

#include "platform/terminal/kitty_graphics.h"
#include "platform/render/picture_fit.h"
#include "platform/render/screen_renderer.h"

namespace rivuk {
namespace {

// The one image this program shows: the graphics screen.
constexpr std::uint32_t kPictureImage = 1;

bool showsPicture(const DisplayState& display, const TerminalFrame& frame) {
  return display.mode == DisplayMode::Graphics && !frame.tooSmall;
}

// The screen area's cells in pixels.
PixelRect areaPixels(const DisplayState& display, TerminalSize size, CellPixels cells) {
  const TerminalSize area = screenArea(display);
  return {(size.columns - area.columns) / 2 * cells.width,
          (size.rows - area.rows) / 2 * cells.height, area.columns * cells.width,
          area.rows * cells.height};
}

// The image of `place`: the border colour, with the picture (console text over it drawn in
// as the display showed it) scaled into its place.
Frame pictureImage(const DisplayState& display, const PicturePlace& place) {
  Frame image(place.image.width, place.image.height, borderRgb(display));
  const Frame scaled = scalePicture(renderPicture(display, BlinkPhase::On), place.picture.width,
                                    place.picture.height);
  const int left = place.picture.x - place.image.x;
  const int top = place.picture.y - place.image.y;
  for (int y = 0; y < scaled.height; ++y) {
    std::copy_n(scaled.pixels.begin() + static_cast<std::ptrdiff_t>(y) * scaled.width, scaled.width,
                &image.at(left, top + y));
  }
  return image;
}

// The cursor moved to 0-based (row, column), and back again afterwards (with the colours in
// force), so that the canvas still knows where it is.
std::string atCell(int row, int column, const std::string& image) {
  return "\x1b"
         "7\x1b[" +
         std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H" + image +
         "\x1b"
         "8";
}

std::string kittyPicture(const DisplayState& display, const TerminalFrame& frame,
                         CellPixels cells) {
  if (!cells.known()) {
    // Without the cell size the terminal scales the picture into the screen area's cells.
    const Frame picture = renderPicture(display, BlinkPhase::On);
    const TerminalSize area = screenArea(display);
    return atCell((frame.size.rows - area.rows) / 2, (frame.size.columns - area.columns) / 2,
                  kittyShowImage(kPictureImage, picture.pixels, picture.width, picture.height,
                                 {area.columns, area.rows}));
  }
  const PicturePlace place = placePicture(display, frame.size, cells);
  const Frame image = pictureImage(display, place);
  const KittyPlacement at{0, 0, place.image.x % cells.width, place.image.y % cells.height};
  return atCell(place.image.y / cells.height, place.image.x / cells.width,
                kittyShowImage(kPictureImage, image.pixels, image.width, image.height, at));
}

std::string sixelPicture(const DisplayState& display, const TerminalFrame& frame,
                         CellPixels cells) {
  // Console text over the picture is drawn into the image as the display showed it, in its
  // own glyphs at its own cells: text written over a sixel image is kept above it by some
  // terminals and cuts a hole into it in others.
  const PicturePlace place = placePicture(display, frame.size, cells);
  const Frame image = pictureImage(display, place);
  // The image is drawn in sixel display mode (?80 set): from the top-left corner of the
  // terminal, never scrolling, the cursor left where it is. Scrolling mode would put it at
  // the cursor but scroll the screen once it reaches the bottom row. So the image reaches
  // from the corner to the bottom-right of the picture's image, and above and to the left of
  // that its pixels are left unset. (xterm draws no band within a band's height of its
  // bottom edge, so where the image reaches the terminal's bottom the last few pixel rows
  // show the cells beneath.)
  const int width = place.image.right();
  const int height = place.image.bottom();
  std::vector<std::uint32_t> pixels(
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kSixelClear);
  for (int y = 0; y < image.height; ++y) {
    const std::ptrdiff_t to =
        static_cast<std::ptrdiff_t>(place.image.y + y) * width + place.image.x;
    std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width, image.width,
                pixels.begin() + to);
  }
  return sixelImage(pixels, width, height);
}

}  // namespace

CellPixels pictureCells(CellPixels cells, TerminalSize size) {
  if (!cells.known() || size.columns <= 0 || size.rows <= 0) return {};
  // Divided rather than multiplied: neither product can overflow.
  if (cells.width > kLargestPictureSide / size.columns ||
      cells.height > kLargestPictureSide / size.rows) {
    return {};
  }
  return cells;
}

PicturePlace placePicture(const DisplayState& display, TerminalSize size, CellPixels cells) {
  PicturePlace place;
  place.picture = largestFourByThree(size.columns * cells.width, size.rows * cells.height);
  place.image = boundingRect(place.picture, areaPixels(display, size, cells));
  return place;
}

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
    update.afterCells = kittyPicture(display, frame, cells);
    update.shown.kittyImage = true;
  }
  if (sixel) {
    std::string image = sixelPicture(display, frame, cells);
    if (image.empty() || (image == shown.sixel && !cellsRedrawn)) return update;
    // The mode is saved and put back around the image, and so is the cursor for the canvas.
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
