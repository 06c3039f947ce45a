#pragma once
// The line that follows a data file's failure on standard error once the display is given
// back: the report on the screen names neither the folder nor where the shipped files are,
// and a guide started in the wrong folder is the commonest way to meet it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/failure_report.h"

namespace rivuk {

// For a data file that was not found, not readable or not a regular file: one line naming
// the file, `folder` (where the guide was started) and `shippedFolder` (where copies of the
// files are), without a line end. Nullopt for every other ending.
std::optional<std::string> dataFileHint(const ProgramEnding& ending, std::string_view folder,
                                        std::string_view shippedFolder);

// The first of `candidates` that holds both data files; the last candidate when none does.
std::string shippedDataFolder(const std::vector<std::string>& candidates);

// Where this program's shipped data files are looked for, first to last: relative to the
// executable as installed, then the source tree's data/ it was built from, then the install
// prefix's folder.
std::vector<std::string> shippedDataCandidates();

// With the display given back: the hint for `ending`, if any, on standard error, for the
// folder the guide was started in.
void explainDataFile(const ProgramEnding& ending);

}  // namespace rivuk
