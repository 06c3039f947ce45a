#pragma once
// The colour text screen: 25 rows of 40 or 80 cells, a write cursor with a pending wrap,
// colours, a border, and a text window of rows 1-24 that scrolls (row 25 lies outside it).
// Every rule of writing lives here; the cells themselves are the display's memory.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/tap_targets.h"
#include "platform/display_state.h"

namespace rivuk {

// The attribute given to cells for a foreground 0-31 (16-31 blink) and background 0-15.
constexpr std::uint8_t textAttribute(int foreground, int background) {
  return static_cast<std::uint8_t>((foreground >= 16 ? 0x80 : 0) + 16 * (background % 8) +
                                   foreground % 16);
}

// A text of `count` copies of the low 8 bits of `code`; empty for a count of 0 or less.
std::string repeatChar(int count, int code);

class TextScreen {
 public:
  static constexpr int kWindowTop = 1;
  static constexpr int kWindowBottom = 24;

  // A clear and a switch of mode also remove the tap targets of what was on the screen.
  explicit TextScreen(DisplayState& display, TapTargets* taps = nullptr)
      : display_(display), taps_(taps) {}

  // Shows the colour text screen of 40 or 80 columns; resets it unless it is already shown.
  void setTextMode(int columns);
  void setColors(int foreground, int background);
  void setColors(int foreground, int background, int border);
  void clear();
  void locate(int row, int column);
  void printText(std::string_view text);
  void printLine(std::string_view text = {});
  void skipColumns(int count);
  void hideKeyLabels() { keyLabelsVisible_ = false; }

  int columns() const { return display_.columns; }
  int cursorRow() const { return display_.cursorRow; }
  int cursorColumn() const { return display_.cursorColumn; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  std::uint8_t attribute() const { return attribute_; }
  bool keyLabelsVisible() const { return keyLabelsVisible_; }
  bool wrapPending() const { return display_.cursorColumn == display_.columns + 1; }

 private:
  void putChar(std::uint8_t code);
  void advanceLine();
  void scrollWindow();
  void changed() { ++display_.version; }
  void removeTapTargets() {
    if (taps_ != nullptr) taps_->clear();
  }

  DisplayState& display_;
  TapTargets* taps_;
  int foreground_ = 7;
  int background_ = 0;
  std::uint8_t attribute_ = 7;
  bool keyLabelsVisible_ = false;
};

}  // namespace rivuk
