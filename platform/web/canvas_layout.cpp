/*
 * Finds the picture's whole scale and maps canvas pixels to grid cells, taking the whole canvas as
 * the picture.
 */
#include "platform/web/canvas_layout.h"

#include <algorithm>

#include "platform/render/picture_fit.h"

namespace rivuk {

int canvasScale(int pictureWidth, int viewportWidth, int viewportHeight) {
  if (pictureWidth <= 0) return 1;
  const int byWidth = viewportWidth / pictureWidth;
  // A picture 320 wide is 240 high at 4:3; a viewport 1000 high gives 4000 / 960 = 4.
  const int byHeight = viewportHeight * 4 / (pictureWidth * 3);
  return std::max(1, std::min(byWidth, byHeight));
}

std::optional<GridPress> canvasCellAt(int width, int height, int x, int y) {
  return gridCellIn(PixelRect{0, 0, width, height}, x, y);
}

}  // namespace rivuk
