#include "platform/web/web_canvas.h"

#include <string>

#include "platform/render/screen_renderer.h"
#include "platform/web/canvas_layout.h"
#include "platform/web/screen_text.h"
#include "platform/web/web_host.h"

namespace rivuk {
namespace {

// 0xRRGGBB as the canvas's bytes R, G, B, A in memory.
std::uint32_t rgbaOf(std::uint32_t rgb) {
  return 0xFF000000u | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

}  // namespace

void WebCanvas::show(const DisplayState& display, Clock::time_point now) {
  display_ = display;
  blinks_ = showsBlinkingCells(display_);
  const std::string text = screenText(display_);
  const std::string spoken = spokenText(display_);
  rivuk_web_show_text(text.c_str(), spoken.c_str(), display_.mode == DisplayMode::Graphics ? 1 : 0);
  relayout(now);
}

void WebCanvas::relayout(Clock::time_point now) {
  draw(blinks_ ? blinkPhaseAt(now - start_) : BlinkPhase::On);
}

WebCanvas::Clock::time_point WebCanvas::nextChange(Clock::time_point now) const {
  if (!blinks_) return Clock::time_point::max();
  return start_ + std::chrono::duration_cast<Clock::duration>(nextBlinkToggle(now - start_));
}

void WebCanvas::advance(Clock::time_point now) {
  if (!blinks_) return;
  const BlinkPhase phase = blinkPhaseAt(now - start_);
  if (phase != shownPhase_) draw(phase);
}

void WebCanvas::draw(BlinkPhase phase) {
  shownPhase_ = phase;
  // The canvas's byte order is taken on the picture's own pixels, before they are scaled
  // up to the many more of the frame.
  Frame picture = renderPicture(display_, phase);
  for (std::uint32_t& pixel : picture.pixels) pixel = rgbaOf(pixel);
  const int scale =
      canvasScale(picture.width, rivuk_web_viewport_width(), rivuk_web_viewport_height());
  const Frame frame = scaleTo4By3(picture, scale);
  width_ = frame.width;
  height_ = frame.height;
  rivuk_web_present(frame.pixels.data(), frame.width, frame.height, borderRgb(display_));
}

}  // namespace rivuk
