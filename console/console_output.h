#pragma once
// Console output: the simple teletype through which the failure report, "*Break*" and the
// key prompt are written. It starts at the display's cursor (in the last column while the
// text screen's wrap is pending), wraps at the right edge and scrolls the whole screen at
// the bottom, like the system console; it does not go through the text screen's rules.
// On the graphics screen it fills the 40 x 25 grid of text cells laid over the picture.

#include <cstdint>
#include <string_view>

#include "platform/display_state.h"

namespace rivuk {

class ConsoleOutput {
 public:
  // Pixel value in which console text is drawn over the graphics screen (bright white).
  static constexpr std::uint8_t kGraphicsTextValue = 3;

  explicit ConsoleOutput(DisplayState& display) : display_(display) {}

  void write(std::string_view bytes);

 private:
  int width() const;
  void put(std::uint8_t code);
  void lineFeed();
  void scroll();

  DisplayState& display_;
};

}  // namespace rivuk
