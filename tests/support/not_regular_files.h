#pragma once
// Names under which a data file is not a regular file: a FIFO (no writer ever comes), a
// socket, the endless device /dev/zero and a directory. Each is made in the working
// directory under the name given; a guard ends the test program if reading one blocks.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace rivuk::test {

struct NotRegularFile {
  const char* kind;
  bool (*make)(const char* name);
};

inline bool makeFifo(const char* name) { return ::mkfifo(name, 0644) == 0; }

inline bool makeSocket(const char* name) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, name, sizeof address.sun_path - 1);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);  // the socket's name stays in the directory
  return bound;
}

inline bool makeZeroDevice(const char* name) { return ::symlink("/dev/zero", name) == 0; }

inline bool makeDirectory(const char* name) { return ::mkdir(name, 0755) == 0; }

inline const std::vector<NotRegularFile>& notRegularFiles() {
  static const std::vector<NotRegularFile> kinds = {{"FIFO", makeFifo},
                                                    {"socket", makeSocket},
                                                    {"/dev/zero", makeZeroDevice},
                                                    {"directory", makeDirectory}};
  return kinds;
}

// Ends the test program with SIGALRM should the code under test block for many seconds,
// so that a blocking open fails the test instead of holding the suite.
class BlockGuard {
 public:
  BlockGuard() { ::alarm(20); }
  ~BlockGuard() { ::alarm(0); }
  BlockGuard(const BlockGuard&) = delete;
  BlockGuard& operator=(const BlockGuard&) = delete;
};

}  // namespace rivuk::test
