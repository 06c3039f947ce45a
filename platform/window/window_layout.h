#pragma once
// Where the picture goes in a window or on a full screen of any size: as large as fits at
// 4:3, every picture row the same whole number of screen rows, centred, with the border band
// around it as far as the screen has room.

namespace rivuk {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct WindowLayout {
  int rowScale = 1;   // screen rows per picture row
  PixelRect picture;  // 4:3, 200 * rowScale rows high
  PixelRect band;     // the picture with its border band, clipped to the window
  friend bool operator==(const WindowLayout&, const WindowLayout&) = default;
};

// The layout in a drawable area of `width` x `height` pixels. Too small an area still gets
// the picture at one row per row, centred and cut at the edges.
WindowLayout layoutWindow(int width, int height);

// The size of a window (not full screen) that shows the picture with its whole band at
// `rowScale` rows per picture row.
PixelRect windowSizeFor(int rowScale);

// Whether `pictureWidth` columns fill `screenWidth` screen pixels evenly, each a whole
// number of pixels wide, so that the picture can be drawn directly.
bool columnsDivideEvenly(int pictureWidth, int screenWidth);

// Otherwise the columns are first drawn this many screen pixels wide (the fewest that reach
// the screen width) into an intermediate image, which is then shrunk smoothly to the screen
// width: every column ends up the same width, with at most one blended screen pixel at its
// edges, where plain nearest-pixel scaling would make some columns a pixel wider than others.
int columnUpscale(int pictureWidth, int screenWidth);

}  // namespace rivuk
