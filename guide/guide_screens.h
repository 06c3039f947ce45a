#pragma once
// The guide's own screens, drawn on the console, as the flow sees them.

#include "guide/guide_state.h"

namespace rivuk {

class ConsoleScreens final : public GuideScreens {
 public:
  explicit ConsoleScreens(Console& console) : console_(console) {}

  void runTitleScreen(GuideState& state) override;
  MenuResult runSpeciesMenu(GuideState& state) override;
  MenuResult runCategoryMenu(GuideState& state) override;
  void showInfoScreen(GuideState& state, const InfoScreen& screen) override;

 private:
  Console& console_;
};

}  // namespace rivuk
