#include "app/command_line.h"

#include <cstdio>
#include <string>

#include "app/version.h"

namespace rivuk {

namespace {
constexpr int kWrongArgument = 2;

int writeOut(const std::string& text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}
}  // namespace

std::optional<int> answerHelpOrVersion(int argc, char** argv, const ProgramInfo& program) {
  if (argc != 2) return std::nullopt;
  const std::string_view arg = argv[1];
  if (arg == "--help") return writeOut(program.usage);
  if (arg == "--version") {
    return writeOut(std::string(program.name) + " " + kProgramVersion + "\n");
  }
  return std::nullopt;
}

int wrongArgument(const ProgramInfo& program, std::string_view what) {
  std::fprintf(stderr, "%s: %.*s (%s --help shows the usage, --version the version)\n",
               program.name, static_cast<int>(what.size()), what.data(), program.name);
  return kWrongArgument;
}

}  // namespace rivuk
