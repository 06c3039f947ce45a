#pragma once
// How the system's file errors read as the guide's failure codes. Both data files (the
// idle-limit file and the title picture) are read with these rules.

#include <optional>

#include "console/failure_report.h"
#include "platform/data_files.h"

namespace rivuk {

// A file that cannot be opened: a missing file is always "File not found" (53); a missing
// or non-directory path component "Path not found" (76); a lock or a busy file
// "Permission denied" (70); any other refusal "Path/File access error" (75); a device that
// is not there "Disk not ready" (71), an unknown medium "Disk-media error" (72), a device
// error "Device I/O error" (57); anything else 53.
FailureCode openFailure(int error_number);

// A data file that was not opened: what the system said, or "Path/File access error" (75)
// when the name is not a regular file (a FIFO, a socket, a device, a directory).
FailureCode openFailure(const OpenedFile& file);

// A read that fails because of the device: 71, 72 or 57 as for opening; nullopt when the
// error is not a device error (each reader decides what that means for its file).
std::optional<FailureCode> deviceFailure(int error_number);

// Whether the error is a refusal of access (permissions, a directory in place of a file).
bool isAccessError(int error_number);

}  // namespace rivuk
