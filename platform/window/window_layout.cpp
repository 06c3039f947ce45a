#include "platform/window/window_layout.h"

#include <algorithm>

namespace rivuk {
namespace {

constexpr int kPictureRows = 200;

// The band adds 1/20 of the picture on each side, across and down.
constexpr int bandOf(int size) { return size / 20; }

}  // namespace

WindowLayout layoutWindow(int width, int height) {
  WindowLayout layout;
  int scale = std::max(1, height / kPictureRows);
  while (scale > 1 && fourByThreeWidth(kPictureRows * scale) > width) --scale;
  layout.rowScale = scale;
  const int pictureHeight = kPictureRows * scale;
  const int pictureWidth = fourByThreeWidth(pictureHeight);
  layout.picture = {(width - pictureWidth) / 2, (height - pictureHeight) / 2, pictureWidth,
                    pictureHeight};
  const int bandLeft = std::max(0, layout.picture.x - bandOf(pictureWidth));
  const int bandTop = std::max(0, layout.picture.y - bandOf(pictureHeight));
  const int bandRight = std::min(width, layout.picture.x + pictureWidth + bandOf(pictureWidth));
  const int bandBottom = std::min(height, layout.picture.y + pictureHeight + bandOf(pictureHeight));
  layout.band = {bandLeft, bandTop, bandRight - bandLeft, bandBottom - bandTop};
  return layout;
}

std::optional<GridPress> gridCellAt(const WindowLayout& layout, int x, int y) {
  return gridCellIn(layout.picture, x, y);
}

PixelRect windowSizeFor(int rowScale) {
  const int pictureHeight = kPictureRows * rowScale;
  const int pictureWidth = fourByThreeWidth(pictureHeight);
  return {0, 0, pictureWidth + 2 * bandOf(pictureWidth), pictureHeight + 2 * bandOf(pictureHeight)};
}

}  // namespace rivuk

namespace rivuk {

WindowPlacement placeWindow(bool fullScreen, bool windowManager, PixelRect desktop,
                            PixelRect windowed) {
  const bool desktopKnown = desktop.width > 0 && desktop.height > 0;
  if (!fullScreen) return {windowed, FullScreenWay::Windowed};
  if (windowManager) {
    // Made as large as the screen from the start too, so that it fills it even where the
    // window manager is slow to answer.
    return {desktopKnown ? desktop : windowed, FullScreenWay::WindowManager};
  }
  if (!desktopKnown) return {windowed, FullScreenWay::Windowed};
  return {desktop, FullScreenWay::CoveringWindow};
}

}  // namespace rivuk
