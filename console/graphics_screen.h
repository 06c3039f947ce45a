#pragma once
// The 320 x 200 four-colour graphics screen: an interlaced frame buffer of two-bit pixels and
// a background colour that also fills the border. Values 1-3 show light cyan, light magenta
// and bright white.

#include <cstdint>
#include <span>

#include "console/tap_targets.h"
#include "platform/display_state.h"

namespace rivuk {

class GraphicsScreen {
 public:
  // A switch to the graphics screen also removes the tap targets of the screen before.
  explicit GraphicsScreen(DisplayState& display, TapTargets* taps = nullptr)
      : display_(display), taps_(taps) {}

  // Shows the graphics screen. When it is already shown nothing changes; otherwise every
  // pixel becomes 0, the background black and the text position the top-left cell.
  // Whether the display can show it at all is the console's check.
  void setGraphicsMode();
  void setBackgroundColor(int color);

  // Copies bytes into the frame buffer from `offset` on, as a picture file's data arrives.
  // Bytes that would fall outside the 16384 bytes are not written.
  void writeFrameBuffer(std::size_t offset, std::span<const std::uint8_t> bytes);

  bool shown() const { return display_.mode == DisplayMode::Graphics; }

 private:
  DisplayState& display_;
  TapTargets* taps_;
};

}  // namespace rivuk
