#pragma once
// The guide's state and its flow: the four screens as states of one loop, and every move
// between them.

#include <string>

#include "catalogue/species_catalogue.h"
#include "console/keyboard.h"

namespace rivuk {

class Console;

// The one record of the guide's state, alive for the whole run. Numbers are single precision.
struct GuideState {
  KeyText lastKey;
  std::string digitBuffer;
  float menuIdleCount = 0;
  float idleLimit = 0;
  float speciesNumber = 0;
  float infoIdleCount = 0;
  std::string currentHeaderName;
  float categoryChoice = 0;
  std::string headerText;
};

void resetGuideState(GuideState& state);

// What a menu or a species run returns: a number (species 1-30, or a Category 1-4), or the
// idle limit reached.
struct MenuResult {
  static constexpr int kIdleExpired = 0;
  int value = kIdleExpired;

  static MenuResult idleExpired() { return {}; }
  static MenuResult chosen(int v) { return {v}; }
  bool expired() const { return value == kIdleExpired; }
  friend bool operator==(const MenuResult&, const MenuResult&) = default;
};

// The screens the flow moves between. The guide's own screens draw on the console; tests
// put doubles in their place to follow the flow alone.
class GuideScreens {
 public:
  virtual ~GuideScreens() = default;
  // Returns once a key has been pressed on the title picture; the state is reset and the
  // idle limit read afresh.
  virtual void runTitleScreen(GuideState& state) = 0;
  // A species number 1-30, or idle expiry.
  virtual MenuResult runSpeciesMenu(GuideState& state) = 0;
  // A Category 1-4 (also in categoryChoice), or idle expiry.
  virtual MenuResult runCategoryMenu(GuideState& state) = 0;
  // Draws the screen and returns once its wait has ended, by a key or the idle limit.
  virtual void showInfoScreen(GuideState& state, const InfoScreen& screen) = 0;
};

// The entry point of the guide: hides the key labels once and loops through the screens for
// ever. It ends only by unwinding as a ProgramEnding (a failure or a break).
[[noreturn]] void startGuide(Console& console, GuideScreens& screens, GuideState& state);

}  // namespace rivuk
