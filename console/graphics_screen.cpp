/*
 * Changes the shared display state for the graphics screen, raising its version with each change
 * so that a new state can be told from the old.
 */
#include "console/graphics_screen.h"

#include <algorithm>

namespace rivuk {

void GraphicsScreen::setGraphicsMode() {
  if (shown()) return;
  display_.mode = DisplayMode::Graphics;
  display_.frameBuffer.fill(0);
  display_.overlay.fill(ScreenCell{0, 0});
  display_.backgroundColor = 0;
  display_.cursorRow = 1;
  display_.cursorColumn = 1;
  if (taps_ != nullptr) taps_->clear();
  ++display_.version;
}

void GraphicsScreen::setBackgroundColor(int color) {
  // Only the low four bits count, so 17 gives colour 1.
  display_.backgroundColor = static_cast<std::uint8_t>(color & 15);
  ++display_.version;
}

void GraphicsScreen::writeFrameBuffer(std::size_t offset, std::span<const std::uint8_t> bytes) {
  const std::size_t size = display_.frameBuffer.size();
  // Also keeps the subtraction below from wrapping around.
  if (offset >= size || bytes.empty()) return;
  const std::size_t count = std::min(bytes.size(), size - offset);
  std::copy_n(bytes.begin(), count, display_.frameBuffer.begin() + static_cast<long>(offset));
  ++display_.version;
}

}  // namespace rivuk
