#include "guide/category_menu.h"

#include <array>
#include <cmath>
#include <string_view>

#include "console/console.h"
#include "guide/idle_wait.h"

namespace rivuk {
namespace {

constexpr std::string_view kHeaderStart = "SELECT THE CATAGORY OF ";

constexpr std::array<std::string_view, 4> kOptions = {
    "1.BAIT OR LURE AND METHOD OF FISHING",
    "2.LOCATION AND SEASON TO FISH SPECIES",
    "3.VIRGINIA RECORDS",
    "4.QUIT. RETURN TO MAIN MENU",
};

// Each option stands three line ends below the last, from column 2.
constexpr int kLineEndsBeforeOption = 3;

// Blanks before the header: half of what the row leaves free, halved in single precision and
// rounded to nearest with ties to even (4.5 gives 4, 5.5 gives 6).
int headerIndent(std::size_t headerLength) {
  const float half = (40.0f - static_cast<float>(headerLength)) / 2.0f;
  return static_cast<int>(std::nearbyint(half));
}

void drawHeader(Console& console, GuideState& state) {
  console.text().clear();
  console.text().setColors(14, 3);
  console.text().locate(1, 1);
  console.text().printText(repeatChar(160, 255));
  console.breakCheck();
  state.headerText = std::string(kHeaderStart) + state.currentHeaderName;
  console.breakCheck();
  const int indent = headerIndent(state.headerText.size());
  console.text().locate(2, 1);
  console.text().printText(repeatChar(indent, 255));
  console.text().printLine(state.headerText);
}

// A tap on the text of an option types its digit, the option's first character. The target
// takes the cells the option is about to be written in, from the cursor on.
void addOptionTarget(Console& console, std::string_view option) {
  const DisplayState& display = console.display();
  console.taps().add(TapArea::text(display.cursorRow, display.cursorColumn, option.size()),
                     TapKeys::typing(option.substr(0, 1)));
}

void drawOptions(Console& console) {
  console.text().setColors(15, 1);
  for (const std::string_view option : kOptions) {
    for (int i = 0; i < kLineEndsBeforeOption; ++i) console.text().printLine();
    console.text().skipColumns(1);
    addOptionTarget(console, option);
    console.text().printLine(option);
  }
  console.text().printLine();
}

// The category of a key "1"-"4", or 0 for any other key.
int categoryOfKey(const KeyText& key) {
  if (key.size() == 1 && key[0] >= '1' && key[0] <= '4') return key[0] - '0';
  return 0;
}

}  // namespace

MenuResult runCategoryMenu(Console& console, GuideState& state) {
  drawHeader(console, state);
  drawOptions(console);
  for (;;) {
    if (waitForKeyOrIdle(console, state, state.menuIdleCount) == WaitOutcome::IdleExpired)
      return MenuResult::idleExpired();
    console.breakCheck();
    const int category = categoryOfKey(state.lastKey);
    if (category != 0) {
      state.categoryChoice = static_cast<float>(category);
      return MenuResult::chosen(category);
    }
  }
}

}  // namespace rivuk
