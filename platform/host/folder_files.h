#pragma once
// The data files of a POSIX host: named paths on disk, relative to the folder the guide was
// started in. Only a regular file is read. Anything else under the name (a FIFO, a socket, a
// device, a directory) is refused at once: it is opened without waiting, if at all, and never
// read, so that no data file can hold the guide in opening it or feed it bytes without end.

#include <string>
#include <utility>

#include "platform/data_files.h"

namespace rivuk {

// Opens `path` by the rules above, for reading only; the file is closed when its source goes.
// `beforeRead` runs before every read, so that an ending acts between any two chunks.
OpenedFile openRegularFile(const std::string& path, ReadCheck beforeRead = {});

class FolderFiles final : public DataFiles {
 public:
  OpenedFile openFile(const std::string& name, ReadCheck beforeRead) override {
    return openRegularFile(name, std::move(beforeRead));
  }
};

}  // namespace rivuk
