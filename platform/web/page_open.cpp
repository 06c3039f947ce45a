// The C library's open() in the web build: a data file named plainly (the guide opens
// "TIMEOUT.DAT" and "SPRTTITL.PIC" from the folder it runs in) is first fetched from the
// page's folder, the guide sleeping meanwhile; the open then goes to the in-memory file
// system as it would anywhere. A fetch that fails fails the open with the error it stands
// for, so the console's own rules turn it into the report.

#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

#include "platform/web/page_files.h"
#include "platform/web/web_host.h"

extern "C" int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  if (rivuk::isPageFile(path)) {
    const int error = rivuk::pageFileError(rivuk_web_fetch_file(path, rivuk::kPageFileLimit));
    if (error != 0) {
      errno = error;
      return -1;
    }
  }
  return openat(AT_FDCWD, path, flags, mode);
}
