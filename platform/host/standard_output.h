#pragma once
// Standard output of a display that shows the report on the console only when the console is
// there: redirected, it gets the report and "*Break*" instead, and what it cannot take goes to
// standard error, so that a report is readable wherever a write of it fails.

#include <chrono>
#include <cstddef>
#include <string_view>

namespace rivuk {

// Writes `bytes` to a descriptor that may block (standard output redirected to a file or a
// pipe), waiting up to `limit` for room; gives up when the write fails (the reader has gone, the
// disk is full) or the limit passes. Returns how many bytes were written.
std::size_t writeWithin(int fd, std::string_view bytes, std::chrono::milliseconds limit);

class StandardOutput {
 public:
  explicit StandardOutput(std::chrono::milliseconds limit) : limit_(limit) {}

  // Writes to standard output until a write of it fails; from there on, to standard error.
  // Once standard error fails too, nothing more is written.
  void write(std::string_view bytes);

 private:
  std::chrono::milliseconds limit_;
  bool outputFailed_ = false;
  bool errorFailed_ = false;
};

}  // namespace rivuk
