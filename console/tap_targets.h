#pragma once
// What a tap means on the screen now shown: areas of the 40 x 25 grid, each with the keys a
// visitor would have typed instead (a label's number and Enter, an option's digit, a blank).
// A screen sets its targets as it draws them from its own tables; clearing the screen or
// switching the display removes them, so that a tap never acts on a screen that is gone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "platform/keystroke.h"

namespace rivuk {

// The keys one tap stands for: at most a two-digit number and Enter.
class TapKeys {
 public:
  static constexpr std::size_t kCapacity = 3;

  TapKeys() = default;
  TapKeys(std::initializer_list<Keystroke> strokes);

  // The keys that type `text` on a US keyboard (digits, a blank), then Enter if asked.
  static TapKeys typing(std::string_view text, bool thenEnter = false);

  std::span<const Keystroke> strokes() const { return {strokes_.data(), size_}; }
  friend bool operator==(const TapKeys&, const TapKeys&) = default;

 private:
  void add(Keystroke stroke);

  std::array<Keystroke, kCapacity> strokes_{};
  std::size_t size_ = 0;
};

// A block of cells of the grid, rows and columns from 1, both ends included.
struct TapArea {
  int firstRow = 1;
  int lastRow = 1;
  int firstColumn = 1;
  int lastColumn = 1;

  // The cells a text of `length` characters takes from (row, column) on.
  static TapArea text(int row, int column, std::size_t length);
  // Every cell of the grid.
  static TapArea anywhere();

  bool contains(int row, int column) const {
    return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
  }
};

struct TapTarget {
  TapArea area;
  TapKeys keys;
};

class TapTargets {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 40;

  void add(const TapArea& area, const TapKeys& keys) { targets_.push_back({area, keys}); }
  void clear() { targets_.clear(); }
  bool empty() const { return targets_.empty(); }

  // The keys of the target at a cell, or nullptr where a tap does nothing.
  const TapKeys* at(int row, int column) const;

 private:
  std::vector<TapTarget> targets_;
};

// The key a tap on a picture or a page of text stands for: any key would do, a blank it is.
TapKeys anyKeyTap();

}  // namespace rivuk
