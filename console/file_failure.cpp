/*
 * Turns errno values into failure codes by a chain of tests. openFailure settles path and lock
 * errors itself, asks isAccessError next and deviceFailure last, with FileNotFound as the
 * fallback. Code that reads can call deviceFailure alone and pick its own fallback.
 */
#include "console/file_failure.h"

#include <cerrno>

namespace rivuk {

std::optional<FailureCode> deviceFailure(int error_number) {
  switch (error_number) {
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV:
      return FailureCode::DiskNotReady;
    case EMEDIUMTYPE:
      return FailureCode::DiskMediaError;
    case EIO:
      return FailureCode::DeviceIOError;
    default:
      return std::nullopt;
  }
}

bool isAccessError(int error_number) {
  return error_number == EACCES || error_number == EPERM || error_number == EISDIR ||
         error_number == EROFS;
}

FailureCode openFailure(int error_number) {
  switch (error_number) {
    case ENOENT:
      return FailureCode::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return FailureCode::PathNotFound;
    case EAGAIN:
    case EBUSY:
    case ETXTBSY:
      return FailureCode::PermissionDenied;
    default:
      break;
  }
  if (isAccessError(error_number)) return FailureCode::PathFileAccessError;
  // EIO, for example, matches neither test above and becomes DeviceIOError here.
  return deviceFailure(error_number).value_or(FailureCode::FileNotFound);
}

// The not_regular flag wins over whatever error_number holds.
FailureCode openFailure(const OpenedFile& file) {
  if (file.not_regular) return FailureCode::PathFileAccessError;
  return openFailure(file.error_number);
}

}  // namespace rivuk
