#pragma once
// The constant table of the thirty species: numbers, menu labels, header names, and the
// positioned lines of each species' three information screens.

#include <array>
#include <span>
#include <string_view>

namespace rivuk {

enum class Category : int { BaitAndMethod = 1, AreaAndSeason = 2, Records = 3, Quit = 4 };

// One positioned text of an information screen; rows and columns count from 1.
struct ScreenLine {
  int row;
  int column;
  std::string_view text;
};

struct InfoScreen {
  std::span<const ScreenLine> lines;
};

struct Species {
  int number;
  std::string_view menuLabel;
  std::string_view headerName;
  std::array<InfoScreen, 3> screens;  // BaitAndMethod, AreaAndSeason, Records

  // The screen of a category 1-3.
  const InfoScreen& screen(Category category) const {
    return screens[static_cast<std::size_t>(static_cast<int>(category) - 1)];
  }
};

class SpeciesCatalogue {
 public:
  static constexpr int kSpeciesCount = 30;

  // The thirty species in number order.
  static std::span<const Species> all();
  // The species whose number is exactly `number`, or nullptr.
  static const Species* find(float number);
};

}  // namespace rivuk
