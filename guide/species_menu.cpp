#include "guide/species_menu.h"

#include <array>
#include <string>
#include <string_view>

#include "console/console.h"
#include "guide/digit_entry.h"
#include "guide/idle_wait.h"

namespace rivuk {
namespace {

constexpr std::string_view kTitleLine = "            RIVUK version 2.1";
constexpr std::string_view kSelectLine = "   SELECT THE NUMBER OF THE SPORTFISH   ";
// 42 characters: the last two blanks wrap into row 4, inside the band.
constexpr std::string_view kEnterLine = "         THEN PRESS THE ENTER KEY         ";
constexpr std::string_view kRangeMessage = " SELECT A NUMBER FROM 1 THROUGH 30";

constexpr int kMessageRow = 23;
constexpr int kFirstLabelRow = 6;
constexpr int kLabelRows = 15;
// Left labels start in column 2 and right labels in column 23.
constexpr int kLeftLabelColumn = 2;
constexpr int kRightLabelColumn = 23;

constexpr std::uint8_t kEnter = 13;

void drawBand(Console& console) {
  console.text().setColors(14, 3);
  console.text().locate(1, 1);
  console.text().printLine(repeatChar(160, 255));
  console.text().locate(1, 1);
  console.text().printLine(kTitleLine);
  console.text().locate(2, 1);
  console.text().printText(kSelectLine);
  console.text().locate(3, 1);
  console.text().printText(kEnterLine);
}

// What a tap on each label types: that species' number and Enter.
const std::array<TapKeys, SpeciesCatalogue::kSpeciesCount>& labelKeys() {
  static const auto keys = [] {
    std::array<TapKeys, SpeciesCatalogue::kSpeciesCount> out;
    for (const Species& species : SpeciesCatalogue::all()) {
      out[static_cast<std::size_t>(species.number - 1)] =
          TapKeys::typing(std::to_string(species.number), true);
    }
    return out;
  }();
  return keys;
}

// The label's target takes the cells it is about to be written in, from the cursor on.
void addLabelTarget(Console& console, const Species& species) {
  const DisplayState& display = console.display();
  console.taps().add(
      TapArea::text(display.cursorRow, display.cursorColumn, species.menuLabel.size()),
      labelKeys()[static_cast<std::size_t>(species.number - 1)]);
}

void drawLabels(Console& console) {
  const auto species = SpeciesCatalogue::all();
  console.text().locate(kFirstLabelRow, 1);
  console.text().setColors(15, 1);
  for (int k = 0; k < kLabelRows; ++k) {
    const Species& left = species[static_cast<std::size_t>(k)];
    const Species& right = species[static_cast<std::size_t>(k + kLabelRows)];
    console.text().skipColumns(kLeftLabelColumn - 1);
    addLabelTarget(console, left);
    console.text().printText(left.menuLabel);
    console.text().skipColumns(kRightLabelColumn - kLeftLabelColumn -
                               static_cast<int>(left.menuLabel.size()));
    addLabelTarget(console, right);
    console.text().printLine(right.menuLabel);
  }
  console.text().printLine();
  console.text().printLine();
}

void drawSpeciesMenu(Console& console) {
  console.text().setTextMode(40);
  console.text().setColors(15, 1, 1);
  console.text().clear();
  drawBand(console);
  drawLabels(console);
}

bool isDigitKey(const KeyText& key) { return key.size() == 1 && key[0] >= '0' && key[0] <= '9'; }

enum class EntryEnd { Enter, IdleExpired };

// Takes digits until Enter; every other key is ignored, and every key starts the wait anew.
EntryEnd takeDigits(Console& console, GuideState& state) {
  for (;;) {
    if (waitForKeyOrIdle(console, state, state.menuIdleCount) == WaitOutcome::IdleExpired)
      return EntryEnd::IdleExpired;
    console.breakCheck();
    if (state.lastKey.is(kEnter)) return EntryEnd::Enter;
    if (isDigitKey(state.lastKey))
      appendEntryDigit(state.digitBuffer, static_cast<char>(state.lastKey[0]));
  }
}

}  // namespace

MenuResult runSpeciesMenu(Console& console, GuideState& state) {
  drawSpeciesMenu(console);
  for (;;) {
    console.breakCheck();
    state.digitBuffer.clear();
    if (takeDigits(console, state) == EntryEnd::IdleExpired) return MenuResult::idleExpired();
    console.breakCheck();
    state.speciesNumber = entryValue(state.digitBuffer);
    if (state.speciesNumber >= 1 && state.speciesNumber <= SpeciesCatalogue::kSpeciesCount)
      return MenuResult::chosen(static_cast<int>(state.speciesNumber));
    if (state.speciesNumber > SpeciesCatalogue::kSpeciesCount) {
      // The menu stays as drawn; the message stays until the menu is next entered.
      console.text().locate(kMessageRow, 1);
      console.text().printLine(kRangeMessage);
    }
  }
}

}  // namespace rivuk
