#pragma once
// Turns the display state into pixels, as the colour display showed it: text screens of 40
// or 80 columns in 8 x 8 glyphs, the 320 x 200 graphics screen in its four colours with the
// console text laid over it, and the border band around the picture. The result depends on
// the display state and the blink phase only; the window, the terminal's images and the
// screenshot tool share it.

#include <cstdint>
#include <vector>

#include "platform/display_rules.h"
#include "platform/display_state.h"

namespace rivuk {

// An image of 24-bit pixels (0xRRGGBB), row-major.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  Frame() = default;
  Frame(int w, int h, std::uint32_t fill = 0)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

  std::uint32_t at(int x, int y) const { return pixels[index(x, y)]; }
  std::uint32_t& at(int x, int y) { return pixels[index(x, y)]; }

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
  }
};

// The picture area: 320 x 200 for a 40-column text screen and the graphics screen, 640 x 200
// for an 80-column text screen. Either way it fills a 4:3 display.
int pictureWidth(const DisplayState& display);
inline constexpr int kPictureHeight = 200;

// The picture area alone.
Frame renderPicture(const DisplayState& display, BlinkPhase phase);

// The colour around the picture: the border colour on the text screen, the background
// colour on the graphics screen, black before the program has chosen a screen.
std::uint32_t borderRgb(const DisplayState& display);

// The border band on each side, in picture pixels: 1/20 of the picture across and 1/20 down,
// so that the picture with its band keeps the 4:3 shape.
int borderBandWidth(const DisplayState& display);
inline constexpr int kBorderBandHeight = kPictureHeight / 20;

// The picture inside its border band: 352 x 220 (704 x 220 for 80 columns).
Frame renderScreen(const DisplayState& display, BlinkPhase phase);

// Scales a frame for a display of square pixels at 4:3: every column `scale` pixels wide, and
// the rows spread evenly over 3/4 of the new width, each shown in whole pixel rows (a
// 320 x 200 picture at scale 1 becomes 320 x 240, every fifth row shown twice).
Frame scaleTo4By3(const Frame& frame, int scale);

}  // namespace rivuk
