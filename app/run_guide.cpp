#include "app/run_guide.h"

#include "console/console.h"
#include "guide/guide_screens.h"

namespace rivuk {

int runGuide(Platform& platform) {
  Console console(platform);
  ConsoleScreens screens(console);
  GuideState state;
  try {
    startGuide(console, screens, state);
  } catch (const ProgramEnding& ending) {
    // The one way out of the guide: a failure, a break or the end of the host.
    return console.endProgram(ending);
  }
}

}  // namespace rivuk
