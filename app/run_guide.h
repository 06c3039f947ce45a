#pragma once
// Runs the whole guide on a platform and turns its ending into an exit status.

#include <cstdio>

#include "console/failure_report.h"
#include "platform/platform.h"

namespace rivuk {

// Runs the guide until it ends by a failure, a break or the host's end; then the key prompt
// (when the console is interactive) and the display of the start given back. Returns the
// exit status: a failure's code; 128 + the signal's number when a signal from outside ended
// it (SIGTERM 143, SIGHUP 129, a second SIGINT 130); 1 when the display's connection was
// lost; otherwise 0 (a break answered at its prompt, the host's end).
//
// `log`, when given, also takes a failure's report as one line as soon as it is made, while
// the display shows it and its prompt waits (the journal, under a service manager).
//
// `afterEnding`, when given, is told how the guide ended once the display is given back (the
// native guide names a data file it could not read on standard error, explainDataFile).
using AfterEnding = void (*)(const ProgramEnding& ending);
int runGuide(Platform& platform, std::FILE* log = nullptr, AfterEnding afterEnding = nullptr);

}  // namespace rivuk
