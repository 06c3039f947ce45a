#pragma once
// Runs the guide's own species menu, category menu and information screens on the headless
// console, with a plain stand-in for the title screen (reset, set the idle limit, wait for
// any key), and records the display each time one of those screens returns. Also builds
// the screens the guide should show, cell by cell, from their fixed texts and the catalogue.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/species_catalogue.h"
#include "console/console.h"
#include "guide/category_menu.h"
#include "guide/guide_state.h"
#include "guide/idle_wait.h"
#include "guide/info_screen.h"
#include "guide/species_menu.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/key_script.h"

namespace rivuk::test {

inline constexpr int kColumns = 40;
inline constexpr std::uint8_t kBody = 0x1F;  // bright white on blue
inline constexpr std::uint8_t kBand = 0x3E;  // yellow on cyan
inline constexpr std::uint8_t kBandBlank = 255;

using Grid = std::array<ScreenCell, DisplayState::kRows * kColumns>;

inline Grid filledGrid(std::uint8_t code, std::uint8_t attribute) {
  Grid grid;
  grid.fill(ScreenCell{code, attribute});
  return grid;
}

inline void put(Grid& grid, int row, int column, std::string_view text, std::uint8_t attribute) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    grid[static_cast<std::size_t>((row - 1) * kColumns + column - 1) + i] =
        ScreenCell{static_cast<std::uint8_t>(text[i]), attribute};
  }
}

inline Grid gridOf(const DisplayState& display) {
  Grid grid;
  for (int row = 1; row <= DisplayState::kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      grid[static_cast<std::size_t>((row - 1) * kColumns + column - 1)] = display.cell(row, column);
    }
  }
  return grid;
}

// The first few cells where two grids differ, as "row:column got code/attr want code/attr";
// empty when they are the same.
inline std::string differences(const Grid& actual, const Grid& expected) {
  std::string out;
  int shown = 0;
  for (std::size_t i = 0; i < actual.size() && shown < 6; ++i) {
    if (actual[i] == expected[i]) continue;
    out += std::to_string(i / kColumns + 1) + ":" + std::to_string(i % kColumns + 1) + " got " +
           std::to_string(actual[i].code) + "/" + std::to_string(actual[i].attribute) + " want " +
           std::to_string(expected[i].code) + "/" + std::to_string(expected[i].attribute) + "; ";
    ++shown;
  }
  return out;
}

// The species menu as drawn: the cyan band of rows 1-4 with its three header lines (the
// third wraps its last two blanks into row 4), and the thirty labels on blue.
inline Grid expectedSpeciesMenu() {
  Grid grid = filledGrid(32, kBody);
  for (int row = 1; row <= 4; ++row) put(grid, row, 1, std::string(40, '\xFF'), kBand);
  put(grid, 1, 1, std::string(12, ' ') + "RIVUK version 2.1", kBand);
  put(grid, 2, 1, "   " + std::string("SELECT THE NUMBER OF THE SPORTFISH") + "   ", kBand);
  put(grid, 3, 1, std::string(9, ' ') + "THEN PRESS THE ENTER KEY" + std::string(7, ' '), kBand);
  put(grid, 4, 1, "  ", kBand);
  const auto species = SpeciesCatalogue::all();
  for (int k = 1; k <= 15; ++k) {
    put(grid, 5 + k, 2, species[static_cast<std::size_t>(k - 1)].menuLabel, kBody);
    put(grid, 5 + k, 23, species[static_cast<std::size_t>(k + 14)].menuLabel, kBody);
  }
  return grid;
}

inline Grid withRangeMessage(Grid grid) {
  put(grid, 23, 1, " SELECT A NUMBER FROM 1 THROUGH 30", kBody);
  return grid;
}

// The column where the category header starts, by header-name length.
inline int headerColumnForNameLength(std::size_t length) {
  constexpr int kColumnByLength[] = {7, 7, 7, 6, 5, 5, 5, 4, 3, 3, 3, 2, 1, 1};  // lengths 4-17
  return kColumnByLength[length - 4];
}

inline Grid expectedCategoryMenu(std::string_view headerName) {
  Grid grid = filledGrid(32, kBody);
  for (int row = 1; row <= 4; ++row) put(grid, row, 1, std::string(40, '\xFF'), kBand);
  put(grid, 2, headerColumnForNameLength(headerName.size()),
      "SELECT THE CATAGORY OF " + std::string(headerName), kBand);
  put(grid, 6, 2, "1.BAIT OR LURE AND METHOD OF FISHING", kBody);
  put(grid, 10, 2, "2.LOCATION AND SEASON TO FISH SPECIES", kBody);
  put(grid, 14, 2, "3.VIRGINIA RECORDS", kBody);
  put(grid, 18, 2, "4.QUIT. RETURN TO MAIN MENU", kBody);
  return grid;
}

inline Grid expectedInfoScreen(const InfoScreen& screen) {
  Grid grid = filledGrid(32, kBody);
  for (const ScreenLine& line : screen.lines) put(grid, line.row, line.column, line.text, kBody);
  return grid;
}

// What the display showed when a screen returned, and what it returned.
struct Snapshot {
  std::string result;  // "species:7", "species:idle", "category:2", "category:idle", "info"
  Grid cells;
  std::uint8_t border = 0;
  int foreground = 0;
  int background = 0;
};

class RecordingScreens final : public GuideScreens {
 public:
  RecordingScreens(Console& console, float idleLimit) : console_(console), limit_(idleLimit) {}

  void runTitleScreen(GuideState& state) override {
    resetGuideState(state);
    state.idleLimit = limit_;
    waitForKey(console_, state);
  }
  MenuResult runSpeciesMenu(GuideState& state) override {
    const MenuResult result = rivuk::runSpeciesMenu(console_, state);
    record("species", result);
    return result;
  }
  MenuResult runCategoryMenu(GuideState& state) override {
    const MenuResult result = rivuk::runCategoryMenu(console_, state);
    record("category", result);
    return result;
  }
  void showInfoScreen(GuideState& state, const InfoScreen& screen) override {
    rivuk::showInfoScreen(console_, state, screen);
    record("info", std::nullopt);
  }

  std::vector<Snapshot> snapshots;

 private:
  void record(const std::string& screen, std::optional<MenuResult> result) {
    Snapshot shot;
    shot.result = screen;
    if (result) shot.result += result->expired() ? ":idle" : ":" + std::to_string(result->value);
    shot.cells = gridOf(console_.display());
    shot.border = console_.display().border;
    shot.foreground = console_.text().foreground();
    shot.background = console_.text().background();
    snapshots.push_back(shot);
  }

  Console& console_;
  float limit_;
};

struct GuideRun {
  std::vector<Snapshot> snapshots;
  Grid finalCells{};  // the display when the script ran out
  DisplayMode finalMode = DisplayMode::Host;
  int finalColumns = 0;
  std::uint64_t polls = 0;
  ProgramEnding::Kind ending = ProgramEnding::Kind::HostEnded;
  GuideState state;

  std::string trace() const {
    std::string out;
    for (const Snapshot& shot : snapshots) out += (out.empty() ? "" : " ") + shot.result;
    return out;
  }
};

// A script of key words for a number: "1 2" for 12.
inline std::string digitWords(int number) {
  std::string out;
  for (const char c : std::to_string(number)) out += (out.empty() ? "" : " ") + std::string(1, c);
  return out;
}

// Runs the flow from the title stand-in with `keys`, then `tail` polls without a key; the
// run ends when the script of keys is used up. The headless display lets the empty polls up
// to the next key pass at once, or, with `onePollAtATime`, one poll a turn.
inline GuideRun runGuide(std::string_view keys, float idleLimit, std::uint64_t tail = 0,
                         bool onePollAtATime = false) {
  const auto script = parseKeyScript(keys);
  EXPECT_TRUE(script.has_value()) << keys;
  HeadlessPlatform platform(script->keys, script->endPoll - 1 + tail);
  platform.setOnePollAtATime(onePollAtATime);
  Console console(platform);
  RecordingScreens screens(console, idleLimit);
  GuideRun run;
  try {
    startGuide(console, screens, run.state);
  } catch (const ProgramEnding& ending) {
    run.ending = ending.kind;
  }
  run.snapshots = screens.snapshots;
  run.finalCells = gridOf(console.display());
  run.finalMode = console.display().mode;
  run.finalColumns = console.display().columns;
  run.polls = platform.polls();
  return run;
}

// Whether `run` goes on until the script of keys is used up, and ends with it.
template <typename Run>
bool endsWithTheScript(Run run) {
  try {
    run();
  } catch (const ProgramEnding& ending) {
    return ending.kind == ProgramEnding::Kind::HostEnded;
  }
  return false;
}

// A console on the headless platform with a script of keys, the text screen left as the
// species menu leaves it (40 columns, bright white on blue, blue border).
struct ScreenBench {
  explicit ScreenBench(std::string_view keys, float idleLimit = 0, std::uint64_t tail = 0)
      : script(*parseKeyScript(keys)), platform(script.keys, script.endPoll - 1 + tail) {
    state.idleLimit = idleLimit;
  }
  void prepareTextScreen() {
    console.text().setTextMode(40);
    console.text().setColors(15, 1, 1);
    console.text().clear();
  }
  Grid cells() const { return gridOf(console.display()); }

  KeyScript script;
  HeadlessPlatform platform;
  Console console{platform};
  GuideState state;
};

}  // namespace rivuk::test
