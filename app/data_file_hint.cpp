/*
 * Composes one line for a failure over a data file, telling where the file was sought and where
 * shipped copies are. explainDataFile takes the current folder, has shippedDataFolder pick from
 * shippedDataCandidates, and prints what dataFileHint makes of them. The filtering is in
 * dataFileHint, so explainDataFile can be called for any ending.
 */
#include "app/data_file_hint.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/executable_path.h"

#ifndef RIVUK_SHIPPED_DATA_RELATIVE
#define RIVUK_SHIPPED_DATA_RELATIVE "../share/rivuk"
#endif
#ifndef RIVUK_SHIPPED_DATA_INSTALLED
#define RIVUK_SHIPPED_DATA_INSTALLED "/usr/local/share/rivuk"
#endif
#ifndef RIVUK_SOURCE_DATA
#define RIVUK_SOURCE_DATA ""
#endif

namespace rivuk {
namespace {

// Which file a failure's site reads: the title screen's site is also that of the graphics
// screen, which fails with its own code only.
std::string_view fileOf(const FailureSite& site) {
  // Sites are matched by line alone; the empty name for others ends in no hint.
  if (site.line == kIdleLimitFileSite.line) return "TIMEOUT.DAT";
  if (site.line == kTitleScreenSite.line) return "SPRTTITL.PIC";
  return {};
}

}  // namespace

std::optional<std::string> dataFileHint(const ProgramEnding& ending, std::string_view folder,
                                        std::string_view shippedFolder) {
  if (ending.kind != ProgramEnding::Kind::Failure) return std::nullopt;
  const std::string_view file = fileOf(ending.site);
  if (file.empty()) return std::nullopt;
  // Starts with the file name so that it fits after "there is no" and also as the subject of
  // "cannot be read".
  const std::string where =
      std::string(file) + " in " + std::string(folder) + ", the folder the guide was started in";
  std::string line;
  switch (ending.code) {
    case FailureCode::FileNotFound:
    case FailureCode::PathNotFound: line = "rivuk: there is no " + where; break;
    case FailureCode::PermissionDenied:
    case FailureCode::PathFileAccessError:
      line = "rivuk: " + where + ", cannot be read or is not a regular file";
      break;
    // Drops failures at a known site that have another cause, such as the graphics screen's own
    // code.
    default: return std::nullopt;
  }
  return line + "; the shipped data files are in " + std::string(shippedFolder);
}

std::string shippedDataFolder(const std::vector<std::string>& candidates) {
  for (const std::string& folder : candidates) {
    std::error_code error;
    const std::filesystem::path path(folder);
    // Both files must be there; the error_code overloads turn a failed check into false instead of
    // throwing.
    if (std::filesystem::is_regular_file(path / "TIMEOUT.DAT", error) &&
        std::filesystem::is_regular_file(path / "SPRTTITL.PIC", error)) {
      return std::filesystem::weakly_canonical(path, error).string();
    }
  }
  // Returned unchecked, so this folder is named even if it holds neither file.
  return candidates.empty() ? std::string() : candidates.back();
}

std::vector<std::string> shippedDataCandidates() {
  std::vector<std::string> candidates;
  const std::string executable = executablePath();
  if (!executable.empty()) {
    candidates.push_back(
        (std::filesystem::path(executable).parent_path() / RIVUK_SHIPPED_DATA_RELATIVE).string());
  }
  // The join keeps a relative path under the executable's folder, while an absolute one replaces
  // that folder.
  if (!executable.empty() && std::string_view(RIVUK_SOURCE_DATA).size() > 0) {
    candidates.push_back(
        (std::filesystem::path(executable).parent_path() / RIVUK_SOURCE_DATA).string());
  }
  candidates.emplace_back(RIVUK_SHIPPED_DATA_INSTALLED);
  return candidates;
}

void explainDataFile(const ProgramEnding& ending) {
  char folder[4096];
  // Fails when the folder is gone or its path does not fit, and then no hint is printed.
  if (::getcwd(folder, sizeof folder) == nullptr) return;
  const auto hint = dataFileHint(ending, folder, shippedDataFolder(shippedDataCandidates()));
  if (hint) std::fprintf(stderr, "%s\n", hint->c_str());
}

}  // namespace rivuk
