#include "app/run_guide.h"

#include "console/console.h"
#include "guide/guide_screens.h"

namespace rivuk {
namespace {
// A display that went away under the guide is no ending of the guide's own.
constexpr int kConnectionLostStatus = 1;
}  // namespace

int runGuide(Platform& platform) {
  Console console(platform);
  ConsoleScreens screens(console);
  GuideState state;
  int status = 0;
  try {
    startGuide(console, screens, state);
  } catch (const ProgramEnding& ending) {
    // The one way out of the guide: a failure, a break or the end of the host.
    status = console.endProgram(ending);
  }
  return platform.connectionLost() ? kConnectionLostStatus : status;
}

}  // namespace rivuk
