#pragma once
// Where the picture goes in a window or on a full screen of any size: as large as fits at
// 4:3, every picture row the same whole number of screen rows, centred, with the border band
// around it as far as the screen has room.

#include <optional>

#include "platform/keystroke.h"
#include "platform/render/picture_fit.h"

namespace rivuk {

struct WindowLayout {
  int rowScale = 1;   // screen rows per picture row
  PixelRect picture;  // 4:3, 200 * rowScale rows high
  PixelRect band;     // the picture with its border band, clipped to the window
  friend bool operator==(const WindowLayout&, const WindowLayout&) = default;
};

// The layout in a drawable area of `width` x `height` pixels. Too small an area still gets
// the picture at one row per row, centred and cut at the edges.
WindowLayout layoutWindow(int width, int height);

// The cell of the 40 x 25 grid drawn at pixel (x, y) of the drawable area, or nullopt on the
// border band and the bars beside the picture, which take no press.
std::optional<GridPress> gridCellAt(const WindowLayout& layout, int x, int y);

// The size of a window (not full screen) that shows the picture with its whole band at
// `rowScale` rows per picture row.
PixelRect windowSizeFor(int rowScale);

}  // namespace rivuk

namespace rivuk {

// Where the window goes at the start, and how it is made full screen.
enum class FullScreenWay {
  Windowed,        // a window, not full screen
  WindowManager,   // asked of the window manager, which gives the window the whole screen
  CoveringWindow,  // no window manager to ask: a borderless window the size of the screen
};

struct WindowPlacement {
  PixelRect rect;  // x and y are meaningful only for a covering window
  FullScreenWay fullScreen = FullScreenWay::Windowed;
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// `desktop` is the screen's size (0 x 0 when unknown), `windowed` the window's size when it
// is not full screen. Without a window manager nothing would make a window full screen (and
// asking for it would only wait for an answer that never comes), so the window itself covers
// the screen.
WindowPlacement placeWindow(bool fullScreen, bool windowManager, PixelRect desktop,
                            PixelRect windowed);

}  // namespace rivuk
