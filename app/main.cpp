// rivuk: the guide to thirty salt-water sport fish and their state records.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/command_line.h"
#include "app/display_choice.h"
#include "app/journal_stream.h"
#include "app/run_guide.h"
#include "app/standard_streams.h"

namespace {

constexpr rivuk::ProgramInfo kProgram{
    "rivuk",
    "usage: rivuk [--help | --version]\n"
    "The guide to thirty salt-water sport fish and their state records, full screen.\n"
    "It reads TIMEOUT.DAT and SPRTTITL.PIC from the folder it is started in; it takes no\n"
    "other arguments. Ctrl+Break (Ctrl+Pause, Ctrl+Scroll Lock) ends it, and in a terminal\n"
    "also its quit character (Ctrl+\\ unless stty quit changed it).\n"
    "\n"
    "  RIVUK_DISPLAY=window|terminal|headless   where it shows itself\n"
    "  RIVUK_WINDOWED=1                         a window instead of full screen\n"
    "  RIVUK_KEYS=\"space 7 enter\"               the keys of a headless run\n"
    "\n"
    "The exit status is 0 after a break, the code of the failure that ended it, or\n"
    "128 + the signal's number when SIGTERM or SIGHUP ended it.\n"
    "See rivuk(1).\n"};

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a file: a closed standard stream would lend its number to it.
  if (!rivuk::openMissingStandardStreams()) return 1;
  if (const auto status = rivuk::answerHelpOrVersion(argc, argv, kProgram)) return *status;
  if (argc > 1) {
    return rivuk::wrongArgument(kProgram, "unknown argument \"" + std::string(argv[1]) + "\"");
  }
  rivuk::DisplayChoice choice =
      rivuk::chooseDisplay(std::getenv("RIVUK_DISPLAY"), std::getenv("RIVUK_KEYS"));
  if (!choice.platform) {
    std::fprintf(stderr, "%s\n", choice.error.c_str());
    return 1;
  }
  // Under a service manager a failure's report also goes to the journal, as one line.
  const bool journal = rivuk::isJournalStream(std::getenv("JOURNAL_STREAM"), 2);
  return rivuk::runGuide(*choice.platform, journal ? stderr : nullptr, true);
}
