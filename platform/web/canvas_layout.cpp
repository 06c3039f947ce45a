#include "platform/web/canvas_layout.h"

#include <algorithm>

namespace rivuk {
namespace {
constexpr int kGridRows = 25;
constexpr int kGridColumns = 40;
}  // namespace

int canvasScale(int pictureWidth, int viewportWidth, int viewportHeight) {
  if (pictureWidth <= 0) return 1;
  const int byWidth = viewportWidth / pictureWidth;
  const int byHeight = viewportHeight * 4 / (pictureWidth * 3);
  return std::max(1, std::min(byWidth, byHeight));
}

std::optional<GridPress> canvasCellAt(int width, int height, int x, int y) {
  if (width <= 0 || height <= 0 || x < 0 || y < 0 || x >= width || y >= height) {
    return std::nullopt;
  }
  return GridPress{y * kGridRows / height + 1, x * kGridColumns / width + 1};
}

}  // namespace rivuk
