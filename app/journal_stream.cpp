/*
 * Parses the "device:inode" text and compares both numbers with what fstat reports for the
 * descriptor.
 */
#include "app/journal_stream.h"

#include <sys/stat.h>

#include <cinttypes>
#include <cstdio>

namespace rivuk {

bool isJournalStream(const char* journalStream, int fd) {
  if (journalStream == nullptr) return false;
  std::uintmax_t device = 0;
  std::uintmax_t inode = 0;
  char rest = 0;
  // The final %c catches leftover text: "8:42" converts two items and passes, "8:42x" converts
  // three and is refused.
  if (std::sscanf(journalStream, "%" SCNuMAX ":%" SCNuMAX "%c", &device, &inode, &rest) != 2) {
    return false;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) return false;
  return static_cast<std::uintmax_t>(status.st_dev) == device &&
         static_cast<std::uintmax_t>(status.st_ino) == inode;
}

}  // namespace rivuk
