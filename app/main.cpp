// rivuk: the guide to thirty salt-water sport fish and their state records.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/command_line.h"
#include "app/data_file_hint.h"
#include "app/display_choice.h"
#include "app/journal_stream.h"
#include "app/run_guide.h"
#include "app/standard_streams.h"

namespace {

// Both strings are printed as they stand: the name opens each refusal, and the usage is the whole
// answer to --help, so it carries its own last newline. The statuses listed here must keep step
// with what command_line.cpp and runGuide return.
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
    "Exit status:\n"
    "  0             a break answered at its prompt; the window closed; the keys of a\n"
    "                headless run used up\n"
    "  1             no display could start, or it was lost; standard output cannot be\n"
    "                written (--help, --version)\n"
    "  2             a wrong argument\n"
    "  5 to 76       the failure that ended it: 53 File not found, 62 Input past end of\n"
    "                file, 75 Path/File access error, 54 Bad file mode, 5, 6, 13, 57, 70,\n"
    "                71, 72, 76 (see rivuk(1))\n"
    "  129, 130, 143 128 + the signal that ended it: SIGHUP, a second SIGINT, SIGTERM\n"
    "See rivuk(1).\n"};

}  // namespace

// Settles the streams, then the command line, then the display, returning at the first that fails,
// so a wrong argument is refused before any display is opened.
int main(int argc, char** argv) {
  // Before anything opens a file: a closed standard stream would lend its number to it.
  if (!rivuk::openMissingStandardStreams()) return 1;
  if (const auto status = rivuk::answerHelpOrVersion(argc, argv, kProgram)) return *status;
  // Neither --help nor --version is among the arguments here, so the first is already wrong:
  // "rivuk menu 7" is refused for "menu" with status 2.
  if (argc > 1) {
    return rivuk::wrongArgument(kProgram, "unknown argument \"" + std::string(argv[1]) + "\"");
  }
  // Either variable may be unset; chooseDisplay reads a null as an empty string. The choice owns
  // the platform and must outlive runGuide, which only borrows it.
  rivuk::DisplayChoice choice =
      rivuk::chooseDisplay(std::getenv("RIVUK_DISPLAY"), std::getenv("RIVUK_KEYS"));
  if (!choice.platform) {
    std::fprintf(stderr, "%s\n", choice.error.c_str());
    return 1;
  }
  // Under a service manager a failure's report also goes to the journal, as one line.
  const bool journal = rivuk::isJournalStream(std::getenv("JOURNAL_STREAM"), 2);
  // The hint is passed as a callback because it must wait until runGuide has given the display
  // back before writing to standard error.
  return rivuk::runGuide(*choice.platform, journal ? stderr : nullptr, &rivuk::explainDataFile);
}
