#pragma once
// What the terminal shows: each display state composed into a frame of the terminal's cells
// (frame.h) and, where the terminal takes pictures, the title picture at full resolution
// (terminal_picture.h), brought to the terminal by the canvas' difference of frames and sent
// in one write as far as the terminal takes it, bracketed as one synchronized update where the
// terminal knows how; blinking cells in their phase; a terminal without colour shown only the
// console output, at its cursor. A terminal that stops reading pauses the drawing, never the
// ending: what it has not taken waits for the next present.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display_state.h"
#include "platform/terminal/frame.h"
#include "platform/terminal/teletype.h"
#include "platform/terminal/terminal_canvas.h"
#include "platform/terminal/terminal_picture.h"
#include "platform/terminal/terminal_writer.h"

namespace rivuk {

class TerminalScreen {
 public:
  using Clock = std::chrono::steady_clock;

  explicit TerminalScreen(int fd) : fd_(fd), writer_(fd) {}

  // Draws with `canvas`; without one (a terminal without colour) only console output is
  // shown, wrapped by the guide at the right edge where the terminal does not wrap.
  void useCanvas(std::unique_ptr<TerminalCanvas> canvas) { canvas_ = std::move(canvas); }
  void useTeletype(bool terminalWraps, int columns) { teletypeWrap_ = terminalWraps ? 0 : columns; }
  // How the title picture is drawn, with the cell size in pixels the terminal answered (0
  // where it did not); and whether frames are bracketed as synchronized updates.
  void usePicture(PictureProtocol protocol, int cellWidth, int cellHeight);
  void useSynchronizedUpdate(bool on) { synchronized_ = on; }

  TerminalCanvas* canvas() { return canvas_.get(); }
  TerminalSize size() const { return canvas_ ? canvas_->size() : TerminalSize{}; }
  // Queues bytes for the terminal (modes, questions) and writes what it takes at once.
  void send(std::string_view bytes) { writer_.send(bytes); }
  // Waits for the terminal to take what is queued, until `deadline` (none: no limit).
  TerminalWriter::Flushed flush(std::optional<Clock::time_point> deadline, bool stopOnSignal) {
    return writer_.flush(deadline, stopOnSignal);
  }
  // The terminal takes no more output.
  bool gone() const { return writer_.gone(); }

  // Brings the terminal up to `display`; with `ending`, nothing waits for the terminal.
  void present(const DisplayState& display, bool ending);
  // Everything is drawn afresh at the next present, with nothing assumed of the terminal.
  void repaint() { forceRepaint_ = true; }
  // The terminal was given back meanwhile (the guide was stopped): what it had not taken of
  // the last frame is dropped, and everything is drawn afresh.
  void redrawAfterStop();
  // The terminal's size as its window says, each side at most the largest the guide draws
  // in; none where it does not say.
  TerminalSize windowSize() const;
  // The terminal has a new size; the cell size in pixels is looked at again, and asked for
  // where the window size has no pixels: true then, and its answer comes as input.
  bool resize();
  // A cell size the terminal answered late: true when it changes the picture, which the
  // next present draws again.
  bool takeAnsweredCells(int width, int height);

  // The next blink phase while a blinking cell is shown, else Clock::time_point::max().
  Clock::time_point nextBlink(Clock::time_point now) const;

  // Gives the terminal back: the cursor to the bottom row, `modesOff`, then `unreadReport`
  // on the terminal's own screen; what it takes by `deadline`.
  void restore(std::string_view modesOff, std::string_view unreadReport,
               Clock::time_point deadline);
  // On a terminal without colour: the console output written since the last present.
  void finishTeletype(const DisplayState& display);

 private:
  // Sends what has been queued; false while the terminal has not taken it all.
  bool sendFrame(bool ending);
  // Sends `bytes`, then the cells of the frame painted last and afterCells_, as far as the
  // terminal takes them; what it has not taken yet follows at the next present.
  void sendCells(std::string bytes, bool ending);
  // The cell size in pixels; true when the window size gave it, false when it is the one the
  // terminal answered (or none).
  bool measureCells();
  bool blinkVisible(Clock::time_point now) const;

  int fd_;
  TerminalWriter writer_;
  std::unique_ptr<TerminalCanvas> canvas_;  // none on a terminal without colour
  TeletypePosition teletype_;
  int teletypeWrap_ = 0;
  Clock::time_point started_ = Clock::now();  // the blink phases count from here
  bool synchronized_ = false;
  // How the picture is drawn at full resolution: kitty graphics where answered, else sixel
  // where answered, else not (half blocks only).
  PictureProtocol protocol_ = PictureProtocol::HalfBlocks;
  int answeredWidth_ = 0;  // the cell size in pixels the terminal answered
  int answeredHeight_ = 0;
  CellPixels cellPixels_;  // unknown (also in a terminal too large in pixels to compose the
                           // picture for): a sixel picture stays in half blocks, a kitty one
                           // in the screen area's cells
  PictureShown pictureShown_;
  TerminalFrame presentedFrame_;
  std::string afterCells_;   // the picture's bytes that follow the cells still being sent
  bool updateOpen_ = false;  // a synchronized update has begun and not ended
  bool presentedOnce_ = false;
  std::uint64_t presentedVersion_ = 0;
  TerminalSize presentedSize_;
  bool presentedBlink_ = true;
  bool blinking_ = false;  // whether the presented version has blinking cells
  bool forceRepaint_ = false;
};

}  // namespace rivuk
