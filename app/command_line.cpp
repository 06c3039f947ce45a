/*
 * Answers --help and --version and words the refusals, turning each answer into an exit status
 * instead of ending the process. answerHelpOrVersion scans the arguments, then goes through
 * writeOut or wrongArgument; writeOut falls back on writeFailed when output is lost. An empty
 * result leaves the arguments to the caller.
 */
#include "app/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/version.h"

namespace rivuk {

namespace {
constexpr int kWrongArgument = 2;

int writeOut(const ProgramInfo& program, const std::string& text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // A buffered write may fail only here, as on a full disk, so success needs the flush too.
  const bool flushed = std::fflush(stdout) == 0;
  return written && flushed ? 0 : writeFailed(program);
}

bool isHelpOrVersion(std::string_view arg) { return arg == "--help" || arg == "--version"; }
}  // namespace

std::string versionText(const ProgramInfo& program) {
  return std::string(program.name) + " " + kProgramVersion + "\n" + kCopyright + "\n" +
         "Licence MIT (Expat): <https://opensource.org/licenses/MIT>\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::optional<int> answerHelpOrVersion(int argc, char** argv, const ProgramInfo& program) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!isHelpOrVersion(arg)) continue;
    if (argc == 2) return writeOut(program, arg == "--help" ? program.usage : versionText(program));
    // Names the first argument other than this one: "x --help" has i = 2 and blames argv[1],
    // "--help x" has i = 1 and blames argv[2].
    const int other = i == 1 ? 2 : 1;
    std::string what = "\"";
    what.append(argv[other]).append("\" given with ").append(arg);
    return wrongArgument(program, what + ", which takes no other argument");
  }
  return std::nullopt;
}

int wrongArgument(const ProgramInfo& program, std::string_view what) {
  std::fprintf(stderr, "%s: %.*s (%s --help shows the usage, --version the version)\n",
               program.name, static_cast<int>(what.size()), what.data(), program.name);
  return kWrongArgument;
}

int writeFailed(const ProgramInfo& program) {
  // Taken first, since fprintf may change errno.
  const int error = errno;
  std::fprintf(stderr, "%s: standard output cannot be written: %s\n", program.name,
               error != 0 ? std::strerror(error) : "the write failed");
  return 1;
}

}  // namespace rivuk
