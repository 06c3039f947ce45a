/*
 * Reads the /proc/self/exe link; readlink adds no terminating null, so its count sets the length.
 */
#include "app/executable_path.h"

#include <unistd.h>

namespace rivuk {

std::string executablePath() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace rivuk
