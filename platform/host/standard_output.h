#pragma once
// Standard output of a display that shows the report on the console only when the console is
// there: redirected, it gets the report and "*Break*" instead, and what it cannot take goes to
// standard error, so that a report is readable wherever a write of it fails.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace rivuk {

// Writes `bytes` to a descriptor that may block (standard output redirected to a file or a
// pipe), waiting up to `limit` for room; gives up when the write fails (the reader has gone, the
// disk is full) or the limit passes. Returns how many bytes were written.
std::size_t writeWithin(int fd, std::string_view bytes, std::chrono::milliseconds limit);

class StandardOutput {
 public:
  // When what standard output cannot take goes to standard error: at once, or only once the
  // display has been given back (for a display on the terminal that standard error shows:
  // written while the display holds the terminal, it would vanish with the display).
  enum class Spill { AtOnce, AfterRestore };

  explicit StandardOutput(std::chrono::milliseconds limit, Spill spill = Spill::AtOnce)
      : limit_(limit), spill_(spill) {}

  // Writes to standard output until a write of it fails; from there on, to standard error
  // (with Spill::AfterRestore, kept for releaseSpill). Once standard error fails too, nothing
  // more is written.
  void write(std::string_view bytes);
  // The display has been given back: what was kept for standard error is written now, and
  // whatever comes later goes there at once.
  void releaseSpill();

 private:
  // The most bytes kept for standard error; a report and "*Break*" are far fewer.
  static constexpr std::size_t kMostKept = 64 * 1024;

  void toStandardError(std::string_view bytes);

  std::chrono::milliseconds limit_;
  Spill spill_;
  std::string kept_;
  bool outputFailed_ = false;
  bool errorFailed_ = false;
};

}  // namespace rivuk
