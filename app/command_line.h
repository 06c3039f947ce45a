// The two arguments every RIVUK program takes, --help and --version, and the one-line answer
// to any argument it does not take.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rivuk {

struct ProgramInfo {
  const char* name;   // as it is typed: "rivuk-picture"
  const char* usage;  // what --help prints, ending in a newline
};

// When the arguments are exactly --help or --version, answers on standard output and gives
// the exit status (0, or 1 when standard output cannot be written, which it says); when
// either comes with other arguments, refuses the first of those (status 2); otherwise
// nothing. --version also gives the copyright and the licence.
std::optional<int> answerHelpOrVersion(int argc, char** argv, const ProgramInfo& program);

// What --version prints: "NAME VERSION", the copyright line and the licence lines.
std::string versionText(const ProgramInfo& program);

// Says on standard error that standard output could not be written, and why (errno), and
// gives the exit status of that failure, 1.
int writeFailed(const ProgramInfo& program);

// Writes one line on standard error, "NAME: WHAT (NAME --help shows the usage, --version the
// version)", and gives the exit status of a wrong argument, 2.
int wrongArgument(const ProgramInfo& program, std::string_view what);

}  // namespace rivuk
