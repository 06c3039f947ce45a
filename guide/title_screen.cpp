#include "guide/title_screen.h"

#include "console/console.h"
#include "console/memory_image.h"
#include "guide/idle_limit_file.h"
#include "guide/idle_wait.h"

namespace rivuk {
namespace {

constexpr const char* kTitlePictureFile = "SPRTTITL.PIC";
constexpr int kTitleBackground = 1;  // blue

}  // namespace

void runTitleScreen(Console& console, GuideState& state) {
  // The order decides what a failure leaves on the screen: the idle-limit file is read on
  // the blue, empty graphics screen, before the picture is looked at.
  console.setGraphicsMode(kTitleScreenSite);
  console.graphics().setBackgroundColor(kTitleBackground);
  console.breakCheck();
  resetGuideState(state);
  readIdleLimit(console, state);
  console.breakCheck();
  state.lastKey = {};
  loadMemoryImage(console, kTitlePictureFile, kTitleScreenSite);
  // A tap anywhere on the picture leaves it like any key.
  console.taps().add(TapArea::anywhere(), anyKeyTap());
  waitForKey(console, state);
}

}  // namespace rivuk
