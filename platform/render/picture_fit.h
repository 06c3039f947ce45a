#pragma once
// How the picture is fitted to a screen of square pixels at 4:3, wherever it is shown: the
// window, the terminal's images. Pure arithmetic on sizes, and the one scaler that turns the
// picture's pixels into screen pixels without columns of uneven width.

#include <optional>

#include "platform/keystroke.h"
#include "platform/render/screen_renderer.h"

namespace rivuk {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int right() const { return x + width; }
  int bottom() const { return y + height; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The width that makes `height` rows 4:3, rounded to the nearest pixel.
int fourByThreeWidth(int height);

// The largest 4:3 rectangle within `width` x `height` pixels, centred: it spans the whole
// width or the whole height. Empty where either is not positive.
PixelRect largestFourByThree(int width, int height);

// The smallest rectangle holding both.
PixelRect boundingRect(const PixelRect& a, const PixelRect& b);

// Whether `pictureWidth` columns fill `screenWidth` screen pixels evenly, each a whole
// number of pixels wide, so that the picture can be drawn directly.
bool columnsDivideEvenly(int pictureWidth, int screenWidth);

// Otherwise the columns are first drawn this many screen pixels wide (the fewest that reach
// the screen width) into an intermediate image, which is then shrunk smoothly to the screen
// width: every column ends up the same width, with at most one blended screen pixel at its
// edges, where plain nearest-pixel scaling would make some columns a pixel wider than others.
int columnUpscale(int pictureWidth, int screenWidth);

// The picture scaled to `width` x `height` screen pixels the way the window draws it: whole
// pixel columns shrunk smoothly to the width (each blended pixel mixes its columns in steps
// of 1/16, so that the picture keeps few colours), and each screen row the picture row
// nearest to it.
Frame scalePicture(const Frame& picture, int width, int height);

// The cell of the 40 x 25 grid that lies under screen pixel (x, y) when the picture fills
// `picture`; nullopt outside it, where no press is taken.
std::optional<GridPress> gridCellIn(const PixelRect& picture, int x, int y);

}  // namespace rivuk
