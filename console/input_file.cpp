/*
 * Opens data files with a break-check callback that borrows the console, which must outlive them.
 */
#include "console/input_file.h"

#include "console/console.h"

namespace rivuk {

OpenedFile openDataFile(Console& console, const char* name) {
  return console.platform().dataFiles().openFile(name, [&console] { console.readingBreakCheck(); });
}

}  // namespace rivuk
