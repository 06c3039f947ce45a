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
    return console.endProgram(ending);
  } catch (const ScriptEnded&) {
    return console.endProgram(ProgramEnding::scriptEnded());
  }
}

}  // namespace rivuk
