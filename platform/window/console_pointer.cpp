#include "platform/window/console_pointer.h"

#include <linux/input.h>

#include <algorithm>

namespace rivuk {

PointerKind classifyPointer(const PointerCapabilities& caps) {
  const bool absolute = caps.absX && caps.absY;
  const bool touchpad = caps.finger && !caps.pen && !caps.direct;
  const bool touching = caps.touch || caps.direct;
  // udev's rule: axes with a mouse button are an absolute mouse, even on a screen; without
  // one, a touch or a direct device is a touch screen; multitouch axes make one of any.
  const bool touchScreen =
      !caps.pen && !touchpad && touching && ((absolute && !caps.leftButton) || caps.multitouch);
  if (touchScreen) return PointerKind::TouchScreen;
  if (absolute && !touchpad) return PointerKind::Absolute;
  if (caps.leftButton) return PointerKind::Relative;
  return PointerKind::NotPointer;
}

bool usableRange(AxisRange range) { return range.maximum > range.minimum; }

float axisFraction(int value, AxisRange range) {
  if (!usableRange(range)) return 0.0f;
  const std::int64_t clamped = std::clamp(value, range.minimum, range.maximum);
  const std::int64_t offset = clamped - std::int64_t{range.minimum};
  const std::int64_t span = std::int64_t{range.maximum} - range.minimum;
  // The float may round a fraction just below 1 up to it, never past it; clamped all the same.
  const auto fraction = static_cast<float>(static_cast<double>(offset) / static_cast<double>(span));
  return std::clamp(fraction, 0.0f, 1.0f);
}

std::optional<PointerEvents> PointerEvents::absolute(AxisRange xRange, AxisRange yRange, int x,
                                                     int y) {
  if (!usableRange(xRange) || !usableRange(yRange)) return std::nullopt;
  return PointerEvents(xRange, yRange, x, y);
}

PointerEvents::PointerEvents(AxisRange xRange, AxisRange yRange, int x, int y)
    : absolute_(true), xRange_(xRange), yRange_(yRange), x_(x), y_(y), frameX_(x), frameY_(y) {}

std::optional<PointerPress> PointerEvents::take(std::uint16_t type, std::uint16_t code,
                                                std::int32_t value) {
  switch (type) {
    case EV_ABS:
      if (code == ABS_X) frameX_ = value;
      if (code == ABS_Y) frameY_ = value;
      if (code == ABS_X || code == ABS_Y) frameMoved_ = true;
      return std::nullopt;
    case EV_KEY:
      if ((code == BTN_LEFT || code == BTN_TOUCH) && value == 1) framePressed_ = true;
      return std::nullopt;
    case EV_SYN: break;
    default: return std::nullopt;
  }
  if (code == SYN_DROPPED) {
    // The events up to the next report are incomplete: that frame is left out.
    dropped_ = true;
    return std::nullopt;
  }
  if (code != SYN_REPORT) return std::nullopt;
  const bool pressed = framePressed_ && !dropped_;
  if (dropped_) {
    frameX_ = x_;
    frameY_ = y_;
  } else {
    x_ = frameX_;
    y_ = frameY_;
    moved_ = moved_ || frameMoved_;
  }
  framePressed_ = frameMoved_ = dropped_ = false;
  if (!pressed) return std::nullopt;
  if (!absolute_) return PointerPress{};
  return PointerPress{axisFraction(x_, xRange_), axisFraction(y_, yRange_)};
}

std::optional<PointerPress> PointerEvents::takeMotion() {
  if (!absolute_ || !moved_) return std::nullopt;
  moved_ = false;
  return PointerPress{axisFraction(x_, xRange_), axisFraction(y_, yRange_)};
}

}  // namespace rivuk
