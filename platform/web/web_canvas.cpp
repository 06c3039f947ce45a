#include "platform/web/web_canvas.h"

#include <algorithm>
#include <string>

#include "platform/render/screen_renderer.h"
#include "platform/web/canvas_layout.h"
#include "platform/web/screen_text.h"
#include "platform/web/web_host.h"

namespace rivuk {
namespace {

// 0xRRGGBB as the canvas's bytes R, G, B, A in memory.
std::uint32_t rgbaOf(std::uint32_t rgb) {
  // 0x112233 becomes 0xFF332211, which little-endian memory holds as 11 22 33 FF.
  return 0xFF000000u | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

// The picture's rows as the frame `scale` times its width has them, 4:3, each column once and
// in the canvas's byte order: the page widens the columns as it draws, which takes the
// browser far less than these pixels' copies would take here.
void stretchRows(const Frame& picture, int scale, std::vector<std::uint32_t>& rows, int& height) {
  height = picture.width * scale * 3 / 4;
  const auto width = static_cast<std::size_t>(picture.width);
  rows.resize(width * static_cast<std::size_t>(height));
  int shownRow = -1;
  for (int y = 0; y < height; ++y) {
    // The same row of the picture as scaleTo4By3 takes, so that the pixels are the same.
    const int sourceRow = static_cast<int>(static_cast<long long>(y) * picture.height / height);
    std::uint32_t* dest = rows.data() + width * static_cast<std::size_t>(y);
    if (sourceRow == shownRow) {
      std::copy_n(dest - width, width, dest);
      continue;
    }
    shownRow = sourceRow;
    const std::uint32_t* source =
        picture.pixels.data() + width * static_cast<std::size_t>(sourceRow);
    std::transform(source, source + width, dest, rgbaOf);
  }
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
  const Frame picture = renderPicture(display_, phase);
  const int scale =
      canvasScale(picture.width, rivuk_web_viewport_width(), rivuk_web_viewport_height());
  int height = 0;
  stretchRows(picture, scale, rows_, height);
  width_ = picture.width * scale;
  height_ = height;
  rivuk_web_present(rows_.data(), picture.width, height, scale, borderRgb(display_));
}

}  // namespace rivuk
