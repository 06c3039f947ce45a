#pragma once
// Runs the whole guide on a platform and turns its ending into an exit status.

#include <cstdio>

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
// `explainDataFiles`: once the display is given back, a data file that was not found, not
// readable or not a regular file is named on standard error with the folder it was looked
// for in and where the shipped ones are (the guide itself; tools that run it leave it out).
int runGuide(Platform& platform, std::FILE* log = nullptr, bool explainDataFiles = false);

}  // namespace rivuk
