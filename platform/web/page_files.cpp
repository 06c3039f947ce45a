/*
 * Tests whether a name is fetched from the page and turns a fetch's status into an errno value.
 */
#include "platform/web/page_files.h"

#include <cerrno>
#include <cstring>

namespace rivuk {

bool isPageFile(const char* path) {
  // Null and the empty name are ruled out before strchr reads the string.
  return path != nullptr && *path != '\0' && std::strchr(path, '/') == nullptr &&
         std::strcmp(path, ".") != 0 && std::strcmp(path, "..") != 0;
}

int pageFileError(int status) {
  if (status >= 200 && status < 300) return 0;
  switch (status) {
    case 0: return ENXIO;
    case 404:
    case 410: return ENOENT;
    case 401:
    case 403: return EACCES;
    default: return EIO;
  }
}

}  // namespace rivuk
