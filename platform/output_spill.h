#pragma once
// Where the report goes when standard output is redirected away from the console: to
// standard output until a write of it fails (the reader has gone, the disk is full), then to
// standard error, so that a report is readable wherever a write of it fails; once standard
// error fails too, nothing more is written. Every display spills by this one rule; how a host
// writes its two streams comes in through Streams.

#include <cstddef>
#include <string>
#include <string_view>

namespace rivuk {

class OutputSpill {
 public:
  // The host's standard output and standard error.
  class Streams {
   public:
    // Writes `bytes`, and says how many of them the stream took.
    virtual std::size_t toOutput(std::string_view bytes) = 0;
    virtual std::size_t toError(std::string_view bytes) = 0;

   protected:
    ~Streams() = default;
  };

  // When what standard output cannot take goes to standard error: at once, or only once the
  // display has been given back (for a display on the terminal that standard error shows:
  // written while the display holds the terminal, it would vanish with the display).
  enum class When { AtOnce, AfterRestore };

  // The most bytes kept for standard error until the display is given back; a report and
  // "*Break*" are far fewer.
  static constexpr std::size_t kMostKept = 64 * 1024;

  explicit OutputSpill(When when = When::AtOnce) : when_(when) {}

  void write(std::string_view bytes, Streams& streams);
  // The display has been given back: what was kept for standard error is written now, and
  // whatever comes later goes there at once.
  void releaseSpill(Streams& streams);

 private:
  void toError(std::string_view bytes, Streams& streams);

  When when_;
  std::string kept_;
  bool outputFailed_ = false;
  bool errorFailed_ = false;
};

}  // namespace rivuk
