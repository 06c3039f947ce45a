#pragma once
// The console's data files, opened through the host display as its keys are read: a break,
// or an ending signal, acts between any two chunks of a file being read.

#include "platform/data_files.h"

namespace rivuk {

class Console;

// Opens `name` through the console's platform; the reading break check runs before every
// read of it.
OpenedFile openDataFile(Console& console, const char* name);

}  // namespace rivuk
