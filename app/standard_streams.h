// Standard input, output and error as every RIVUK program finds them at its start.
#pragma once

namespace rivuk {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the
// program opens later takes one of their numbers and receives what is meant for a standard
// stream. False when one cannot be opened; the program should then end at once.
bool openMissingStandardStreams();

}  // namespace rivuk
