#pragma once
// The page's canvas: shows the display state through the shared renderer at the largest whole
// scale the viewport holds, draws again when the viewport changes and, while a blinking cell
// is shown, once a blink phase; and gives the screen's rows to the page as text.

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/display_state.h"

namespace rivuk {

class WebCanvas {
 public:
  using Clock = std::chrono::steady_clock;

  explicit WebCanvas(Clock::time_point start) : start_(start) {}

  // A new display state; drawn at once.
  void show(const DisplayState& display, Clock::time_point now);
  // Draws again at the viewport's size now.
  void relayout(Clock::time_point now);
  // The next time the picture changes by itself (a blink toggle); max() when it never does.
  Clock::time_point nextChange(Clock::time_point now) const;
  // Draws the blink phase of `now` where it differs from the one shown.
  void advance(Clock::time_point now);

  // The size of the canvas, in its own pixels, as last drawn.
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void draw(BlinkPhase phase);

  Clock::time_point start_;
  DisplayState display_;
  bool blinks_ = false;
  BlinkPhase shownPhase_ = BlinkPhase::On;
  std::vector<std::uint32_t> rows_;  // the last frame's rows, kept for the next one's
  int width_ = 0;
  int height_ = 0;
};

}  // namespace rivuk
