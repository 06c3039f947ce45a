#pragma once
// Pointer presses on the Linux console, read from the input devices' own events. SDL's
// KMS/DRM input passes an absolute pointer's axis values on as pixels, whatever the device's
// range, so a tablet, a VM console's pointer or a touch screen that reports as an absolute
// mouse would press mostly off the picture. Here each absolute device's axes are scaled by
// its own range to fractions of the screen, as SDL does for a touch screen's fingers, and go
// through the same layout. Relative mice press where SDL's pointer is; multitouch screens
// stay SDL's (its finger events).

#include <cstdint>
#include <optional>

namespace rivuk {

// What a device can report, as its EVIOCGBIT and EVIOCGPROP bits tell.
struct PointerCapabilities {
  bool absX = false, absY = false;  // ABS_X, ABS_Y
  bool multitouch = false;          // ABS_MT_POSITION_X and _Y
  bool relX = false, relY = false;  // REL_X, REL_Y
  bool leftButton = false;          // BTN_LEFT
  bool touch = false;               // BTN_TOUCH
  bool finger = false;              // BTN_TOOL_FINGER
  bool pen = false;                 // BTN_TOOL_PEN or BTN_STYLUS
  bool direct = false;              // INPUT_PROP_DIRECT: a touch screen, not a touchpad
};

enum class PointerKind {
  NotPointer,   // no pointer (a keyboard, a button box)
  Relative,     // a mouse or a touchpad: presses where SDL's pointer is
  Absolute,     // an absolute mouse, a tablet, a VM console's pointer: presses where aimed
  TouchScreen,  // SDL makes its touches finger events: not read here
};

// The kind of a device, as udev classes it (a touch screen only where udev says so, since
// that is what SDL goes by).
PointerKind classifyPointer(const PointerCapabilities& caps);

// An axis' range, from the device's EVIOCGABS.
struct AxisRange {
  int minimum = 0;
  int maximum = 0;
};

// Whether the range can place anything: its maximum above its minimum.
bool usableRange(AxisRange range);

// Where `value` lies on the axis: 0 at its minimum, 1 at its maximum, clamped to them; 0 on
// a range that is not usable. Any two ints make a range: the span is taken in 64 bits.
float axisFraction(int value, AxisRange range);

// A press of a pointer: for an absolute device where on the screen, in fractions of its
// width and height; for a relative one only that it came.
struct PointerPress {
  std::optional<float> x, y;
  friend bool operator==(const PointerPress&, const PointerPress&) = default;
};

// What one device's events (struct input_event's type, code, value) amount to, frame by
// frame: a frame ends with SYN_REPORT, and a press is reported at the position of the frame
// whose button (BTN_LEFT, or BTN_TOUCH for a pen or a touch) went down.
class PointerEvents {
 public:
  // An absolute device with these axes, where both ranges are usable; else none: a device
  // whose axes place nothing is not read as a pointer.
  static std::optional<PointerEvents> absolute(AxisRange xRange, AxisRange yRange, int x, int y);

  // A relative device.
  PointerEvents() = default;
  // An absolute device with these axes; `x` and `y` are where it is now.
  PointerEvents(AxisRange xRange, AxisRange yRange, int x, int y);

  // The press this event completes, if any.
  std::optional<PointerPress> take(std::uint16_t type, std::uint16_t code, std::int32_t value);
  // Where an absolute device last was, in fractions of the screen, once it moved since the
  // last call (for the pointer's image).
  std::optional<PointerPress> takeMotion();

 private:
  bool absolute_ = false;
  AxisRange xRange_, yRange_;
  int x_ = 0, y_ = 0;  // as of the last complete frame, and of the frame being read
  int frameX_ = 0, frameY_ = 0;
  bool frameMoved_ = false, moved_ = false;
  bool framePressed_ = false;
  bool dropped_ = false;  // the kernel dropped events: the frame being read is incomplete
};

}  // namespace rivuk
