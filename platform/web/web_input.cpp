/*
 * Turns the records the page keeps into input for the guide, and converts between the page's
 * milliseconds and time points. Taking drains the page's queue, lets the tap filter judge each
 * press, maps the rest to keystrokes or grid cells, and queues them under the time they came.
 */
#include "platform/web/web_input.h"

#include <cmath>
#include <cstddef>
#include <string_view>

#include "platform/host_keys.h"
#include "platform/web/canvas_layout.h"

namespace rivuk {

static_assert(offsetof(WebInput, timeMs) == 24 && offsetof(WebInput, text) == 32,
              "the record web_host.js fills");

// The page clock's zero becomes the epoch, so the result compares only with times made the same
// way.
std::chrono::steady_clock::time_point pageTime(double ms) {
  using Clock = std::chrono::steady_clock;
  return Clock::time_point(
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms)));
}

double pageMilliseconds(std::chrono::steady_clock::time_point at) {
  return std::chrono::duration<double, std::milli>(at.time_since_epoch()).count();
}

std::optional<InputEvent> inputFor(const WebInput& input, int canvasWidth, int canvasHeight) {
  if (input.kind == kWebPress) {
    if (const auto cell = canvasCellAt(canvasWidth, canvasHeight, input.x, input.y)) return *cell;
    return std::nullopt;
  }
  if (input.kind != kWebKeyPress) return std::nullopt;
  // The view stops at the first NUL, which the page has to leave within the 16 bytes.
  const std::string_view text(input.text);
  UsbKey key;
  key.usage = static_cast<std::uint16_t>(input.usage);
  key.text = text;
  key.numLock = (input.modifiers & kWebNumLock) != 0;
  // AltGr chooses a character of the layout: the character is what counts, as typed.
  const bool altGraph = (input.modifiers & kWebAltGraph) != 0 && !text.empty();
  key.modifiers =
      Modifiers{(input.modifiers & kWebShift) != 0, !altGraph && (input.modifiers & kWebCtrl) != 0,
                !altGraph && (input.modifiers & kWebAlt) != 0};
  // Either case gives the small letter as keycode: Shift with Q has the text "Q" and the keycode
  // 'q'.
  if (text.size() == 1 && text[0] >= 'A' && text[0] <= 'Z') {
    key.keycode = static_cast<char32_t>(text[0] - 'A' + 'a');
  } else if (text.size() == 1 && text[0] >= 'a' && text[0] <= 'z') {
    key.keycode = static_cast<char32_t>(text[0]);
  }
  if (const auto event = translateUsbKey(key)) return *event;
  return std::nullopt;
}

void WebInputs::take(int canvasWidth, int canvasHeight, int (*next)(WebInput*)) {
  WebInput input;
  while (next(&input) != 0) {
    const bool press = input.kind == kWebPress;
    // The filter gets the width of one grid cell as its measure, 16 pixels on a canvas 640 wide.
    if (press && !taps_.counts(input.x, input.y, canvasWidth / 40.0, pageTime(input.timeMs))) {
      input = WebInput{};
      continue;
    }
    if (const auto event = inputFor(input, canvasWidth, canvasHeight)) {
      waiting_.push(*event, pageTime(input.timeMs));
    }
    input = WebInput{};
  }
}

}  // namespace rivuk
