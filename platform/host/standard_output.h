#pragma once
// Standard output of a display on a POSIX host that shows the report on the console only when
// the console is there: redirected, it gets the report and "*Break*" instead, spilled to
// standard error as OutputSpill says.

#include <chrono>
#include <cstddef>
#include <string_view>

#include "platform/output_spill.h"

namespace rivuk {

// Writes `bytes` to a descriptor that may block (standard output redirected to a file or a
// pipe), waiting up to `limit` for room; gives up when the write fails (the reader has gone, the
// disk is full) or the limit passes. Returns how many bytes were written.
std::size_t writeWithin(int fd, std::string_view bytes, std::chrono::milliseconds limit);

// Standard output and standard error as their descriptors, each write bounded by a time.
class StandardOutput : private OutputSpill::Streams {
 public:
  using Spill = OutputSpill::When;

  explicit StandardOutput(std::chrono::milliseconds limit, Spill spill = Spill::AtOnce)
      : limit_(limit), spill_(spill) {}

  // Writes to standard output until a write of it fails; from there on, to standard error
  // (with Spill::AfterRestore, kept for releaseSpill). Once standard error fails too, nothing
  // more is written.
  void write(std::string_view bytes) { spill_.write(bytes, *this); }
  // The display has been given back: what was kept for standard error is written now, and
  // whatever comes later goes there at once.
  void releaseSpill() { spill_.releaseSpill(*this); }

 private:
  std::size_t toOutput(std::string_view bytes) override;
  std::size_t toError(std::string_view bytes) override;

  std::chrono::milliseconds limit_;
  OutputSpill spill_;
};

}  // namespace rivuk
