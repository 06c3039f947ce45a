/*
 * Builds images from the display state in stages. renderPicture starts with a black frame and lets
 * the display mode choose between text cells and unpacked graphics pixels with console text laid
 * over them; renderScreen copies that picture into a larger frame already filled with the border
 * colour. scaleTo4By3 works on a finished frame and knows nothing of the display. Nothing is kept
 * between calls.
 */
#include "platform/render/screen_renderer.h"

#include <algorithm>

#include "platform/render/font8x8.h"

namespace rivuk {
namespace {

// Any count other than 80 is taken as 40, so the picture's width and the cell indexing in drawText
// agree.
int textColumns(const DisplayState& display) { return display.columns == 80 ? 80 : 40; }

// Draws one 8 x 8 cell: the glyph's pixels in `ink`, the rest in `paper`.
void drawCell(Frame& frame, int left, int top, std::uint8_t code, std::uint32_t ink,
              std::uint32_t paper) {
  for (int row = 0; row < kGlyphSize; ++row) {
    const std::uint8_t bits = glyphRow(code, row);
    // Rows lie contiguously in the frame, so one pointer serves all eight pixels. Neither it nor
    // at() checks bounds: the whole cell must lie inside the frame.
    std::uint32_t* out = &frame.at(left, top + row);
    for (int bit = 0; bit < kGlyphSize; ++bit) {
      out[bit] = (bits & (0x80 >> bit)) ? ink : paper;
    }
  }
}

void drawText(const DisplayState& display, BlinkPhase phase, Frame& frame) {
  const int columns = textColumns(display);
  for (int row = 1; row <= DisplayState::kRows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const ScreenCell& cell = display.cells[static_cast<std::size_t>((row - 1) * columns + column - 1)];
      // Bits 4-6 are the background and bits 0-3 the foreground: 0x1E gives 14 on 1. The mask
      // keeps bit 7 out of the background.
      const int background = (cell.attribute >> 4) & 7;
      const bool hidden = blinks(cell.attribute) && phase == BlinkPhase::Off;
      const int foreground = hidden ? background : cell.attribute & 15;
      drawCell(frame, (column - 1) * kGlyphSize, (row - 1) * kGlyphSize, cell.code,
               paletteRgb(foreground), paletteRgb(background));
    }
  }
}

std::uint32_t valueRgb(const DisplayState& display, int value) {
  return paletteRgb(graphicsValueColor(display.backgroundColor, value));
}

void drawGraphics(const DisplayState& display, Frame& frame) {
  const std::uint32_t colors[4] = {valueRgb(display, 0), valueRgb(display, 1),
                                   valueRgb(display, 2), valueRgb(display, 3)};
  for (int y = 0; y < DisplayState::kGraphicsHeight; ++y) {
    const std::size_t rowStart = frameBufferOffset(0, y);
    std::uint32_t* out = &frame.at(0, y);
    for (int byte = 0; byte < DisplayState::kGraphicsWidth / 4; ++byte) {
      const std::uint8_t packed = display.frameBuffer[rowStart + static_cast<std::size_t>(byte)];
      // Each byte holds four two-bit pixels, so 80 bytes advance `out` by exactly 320 pixels, one
      // row.
      for (int i = 0; i < 4; ++i) *out++ = colors[(packed >> frameBufferShift(i)) & 3];
    }
  }
  // Console text over the picture: its glyph in the cell's pixel value, the rest in value 0.
  for (int row = 1; row <= DisplayState::kRows; ++row) {
    for (int column = 1; column <= DisplayState::kGraphicsColumns; ++column) {
      const ScreenCell& cell = display.overlayCell(row, column);
      // Code 0 leaves the picture showing through. A space (32) does not: its blank glyph paints
      // the whole cell in value 0.
      if (cell.code == 0) continue;
      drawCell(frame, (column - 1) * kGlyphSize, (row - 1) * kGlyphSize, cell.code,
               colors[cell.attribute & 3], colors[0]);
    }
  }
}

}  // namespace

int pictureWidth(const DisplayState& display) {
  if (display.mode == DisplayMode::Text) return textColumns(display) * kGlyphSize;
  return DisplayState::kGraphicsWidth;
}

Frame renderPicture(const DisplayState& display, BlinkPhase phase) {
  // The black fill is the whole result in Host mode, where neither drawing function runs.
  Frame frame(pictureWidth(display), kPictureHeight, paletteRgb(0));
  if (display.mode == DisplayMode::Text) drawText(display, phase, frame);
  if (display.mode == DisplayMode::Graphics) drawGraphics(display, frame);
  return frame;
}

std::uint32_t borderRgb(const DisplayState& display) {
  switch (display.mode) {
    case DisplayMode::Text: return paletteRgb(display.border);
    case DisplayMode::Graphics: return paletteRgb(display.backgroundColor);
    case DisplayMode::Host: break;
  }
  return paletteRgb(0);
}

int borderBandWidth(const DisplayState& display) { return pictureWidth(display) / 20; }

Frame renderScreen(const DisplayState& display, BlinkPhase phase) {
  const Frame picture = renderPicture(display, phase);
  const int bandX = borderBandWidth(display);
  Frame frame(picture.width + 2 * bandX, picture.height + 2 * kBorderBandHeight,
              borderRgb(display));
  for (int y = 0; y < picture.height; ++y) {
    std::copy_n(picture.pixels.begin() + y * picture.width, picture.width,
                &frame.at(bandX, y + kBorderBandHeight));
  }
  return frame;
}

Frame scaleTo4By3(const Frame& frame, int scale) {
  scale = std::max(scale, 1);
  // The height comes from the new width, not from the old height: 352 x 220 at scale 2 becomes 704
  // x 528.
  Frame out(frame.width * scale, frame.width * scale * 3 / 4);
  for (int y = 0; y < out.height; ++y) {
    // Rounds down, so the last row stays in range: for 200 rows shown as 240, y = 239 reads row
    // 199. The product is widened so that it cannot overflow an int.
    const int sourceRow = static_cast<int>(static_cast<long long>(y) * frame.height / out.height);
    std::uint32_t* dest = &out.at(0, y);
    for (int x = 0; x < frame.width; ++x) {
      std::fill_n(dest + x * scale, scale, frame.at(x, sourceRow));
    }
  }
  return out;
}

}  // namespace rivuk
