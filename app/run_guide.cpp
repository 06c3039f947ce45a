#include "app/run_guide.h"

#include <optional>

#include "console/console.h"
#include "guide/guide_screens.h"

namespace rivuk {
namespace {
// A display that went away under the guide is no ending of the guide's own.
constexpr int kConnectionLostStatus = 1;
// An ending by a signal, as a shell reports it.
constexpr int kSignalStatusBase = 128;

void logReport(std::FILE* log, const ProgramEnding& ending) {
  if (log == nullptr || ending.kind != ProgramEnding::Kind::Failure) return;
  std::fprintf(log, "%s\n", failureReportLine(ending.code, ending.site).c_str());
  std::fflush(log);
}
}  // namespace

int runGuide(Platform& platform, std::FILE* log, AfterEnding afterEnding) {
  Console console(platform);
  ConsoleScreens screens(console);
  GuideState state;
  int status = 0;
  std::optional<ProgramEnding> ended;
  try {
    startGuide(console, screens, state);
  } catch (const ProgramEnding& ending) {
    // The one way out of the guide: a failure, a break or the end of the host. A report
    // that went to a redirected standard output is there already.
    if (platform.standardOutputIsConsole()) logReport(log, ending);
    status = console.endProgram(ending);
    ended = ending;
  }
  if (ended && afterEnding != nullptr) afterEnding(*ended);
  if (platform.connectionLost()) return kConnectionLostStatus;
  if (status != 0) return status;
  const int signal = platform.endingSignal();
  return signal != 0 ? kSignalStatusBase + signal : 0;
}

}  // namespace rivuk
