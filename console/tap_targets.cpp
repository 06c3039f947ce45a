/*
 * Builds the key sequences and cell areas of tap targets and looks up the target under a cell.
 */
#include "console/tap_targets.h"

#include "platform/pc_keys.h"

namespace rivuk {
namespace {

constexpr std::uint8_t kEnter = 13;

}  // namespace

TapKeys::TapKeys(std::initializer_list<Keystroke> strokes) {
  for (const Keystroke stroke : strokes) add(stroke);
}

TapKeys TapKeys::typing(std::string_view text, bool thenEnter) {
  TapKeys keys;
  for (const char c : text) keys.add(keyForCharacter(static_cast<std::uint8_t>(c)));
  if (thenEnter) keys.add(keyForCharacter(kEnter));
  return keys;
}

void TapKeys::add(Keystroke stroke) {
  // The targets are built from the screens' constant tables; none needs more keys than fit.
  if (size_ < kCapacity) strokes_[size_++] = stroke;
}

TapArea TapArea::text(int row, int column, std::size_t length) {
  // Both ends count, so 5 characters from column 3 end at 7; a length of 0 gives an area that
  // contains no cell.
  return {row, row, column, column + static_cast<int>(length) - 1};
}

TapArea TapArea::anywhere() { return {1, TapTargets::kRows, 1, TapTargets::kColumns}; }

const TapKeys* TapTargets::at(int row, int column) const {
  // Where areas overlap, the target added first wins. The pointer returned is good only until the
  // next add or clear.
  for (const TapTarget& target : targets_) {
    if (target.area.contains(row, column)) return &target.keys;
  }
  return nullptr;
}

TapKeys anyKeyTap() { return TapKeys::typing(" "); }

}  // namespace rivuk
