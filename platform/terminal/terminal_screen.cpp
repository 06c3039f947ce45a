#include "platform/terminal/terminal_screen.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <utility>

#include "platform/cp437.h"
#include "platform/display_rules.h"
#include "platform/terminal/terminal_probe.h"

namespace rivuk {

void TerminalScreen::usePicture(PictureProtocol protocol, int cellWidth, int cellHeight) {
  protocol_ = protocol;
  answeredWidth_ = cellWidth;
  answeredHeight_ = cellHeight;
  if (protocol_ != PictureProtocol::HalfBlocks) measureCells();
}

void TerminalScreen::redrawAfterStop() {
  if (!canvas_) return;
  // The modes are on again; the screen may have been drawn over while the guide was stopped,
  // and the rest of a frame cut short would start in the middle of a sequence.
  writer_.discard();
  forceRepaint_ = true;
  pictureShown_ = {};
}

TerminalSize TerminalScreen::windowSize() const {
  winsize size{};
  if (::ioctl(fd_, TIOCGWINSZ, &size) != 0) return {};
  return keptSize({size.ws_row, size.ws_col});
}

bool TerminalScreen::resize() {
  const TerminalSize size = windowSize();
  if (size.rows <= 0 || size.columns <= 0) return false;
  if (!canvas_) {
    if (teletypeWrap_ > 0) teletypeWrap_ = size.columns;
    return false;
  }
  canvas_->resize(size);
  forceRepaint_ = true;
  // Where the window size has no pixels, the cells may have changed all the same (a font
  // changed): the terminal is asked again.
  if (protocol_ == PictureProtocol::HalfBlocks || measureCells()) return false;
  writer_.send(kCellSizeQuery);
  return true;
}

bool TerminalScreen::takeAnsweredCells(int width, int height) {
  if (width == answeredWidth_ && height == answeredHeight_) return false;
  answeredWidth_ = width;
  answeredHeight_ = height;
  if (protocol_ == PictureProtocol::HalfBlocks || !canvas_) return false;
  const CellPixels before = cellPixels_;
  measureCells();
  if (cellPixels_ == before) return false;
  forceRepaint_ = true;  // the picture again, at its new size
  return true;
}

bool TerminalScreen::measureCells() {
  // The window size in pixels where the terminal gives it, else the cell size it answered;
  // either only as far as the picture is composed for the cells drawn in.
  winsize size{};
  CellPixels cells;
  if (::ioctl(fd_, TIOCGWINSZ, &size) == 0) {
    cells = cellPixelsFrom(size.ws_xpixel, size.ws_ypixel, size.ws_col, size.ws_row);
  }
  const bool fromWindow = cells.known();
  if (!fromWindow) cells = cellPixelsFrom(answeredWidth_, answeredHeight_, 1, 1);
  cellPixels_ = pictureCells(cells, canvas_->size());
  return fromWindow;
}

TerminalScreen::Clock::time_point TerminalScreen::nextBlink(Clock::time_point now) const {
  if (!blinking_) return Clock::time_point::max();
  return started_ + nextBlinkToggle(now - started_);
}

bool TerminalScreen::blinkVisible(Clock::time_point now) const {
  return blinkPhaseAt(now - started_) == BlinkPhase::On;
}

void TerminalScreen::present(const DisplayState& display, bool ending) {
  if (writer_.gone()) return;
  // A terminal that has not taken the last frame yet pauses the drawing.
  if (!sendFrame(ending)) return;
  if (!canvas_) {
    writer_.send(teletypeUpdate(display, teletype_, teletypeWrap_));
    sendFrame(ending);
    return;
  }
  // A frame whose cells are still being sent goes on first.
  if (canvas_->drawing()) {
    sendCells({}, ending);
    if (canvas_->drawing()) return;
  }
  const TerminalSize size = canvas_->size();
  if (!presentedOnce_ || display.version != presentedVersion_) {
    blinking_ = showsBlinkingCells(display);
  }
  const bool visible = blinkVisible(Clock::now());
  const bool changed = !presentedOnce_ || forceRepaint_ || display.version != presentedVersion_ ||
                       size != presentedSize_ || (blinking_ && visible != presentedBlink_);
  if (!changed) return;
  const TerminalFrame frame = composeFrame(display, size, visible);
  canvas_->paint(frame);
  const PictureUpdate picture =
      composePicture(display, frame, protocol_, cellPixels_, pictureShown_,
                     forceRepaint_ || !(frame == presentedFrame_));
  if (forceRepaint_ || picture.redrawAllCells) canvas_->forceRepaint();
  afterCells_ = picture.afterCells;
  sendCells(picture.beforeCells, ending);
  pictureShown_ = picture.shown;
  presentedFrame_ = frame;
  presentedOnce_ = true;
  presentedVersion_ = display.version;
  presentedSize_ = size;
  presentedBlink_ = visible;
  forceRepaint_ = false;
}

void TerminalScreen::sendCells(std::string bytes, bool ending) {
  // The whole frame in one write, where the terminal takes it; a border written cell by cell
  // in parts, each sent before the next is made. Bracketed as one update where the terminal
  // knows how, so that it never shows half of it.
  for (;;) {
    bytes += canvas_->update();
    const bool last = !canvas_->drawing();
    if (last) bytes += std::exchange(afterCells_, {});
    if (synchronized_) {
      if (!bytes.empty() && !updateOpen_) {
        bytes.insert(0, kBeginSynchronizedUpdate);
        updateOpen_ = true;
      }
      if (last && updateOpen_) {
        bytes += kEndSynchronizedUpdate;
        updateOpen_ = false;
      }
    }
    writer_.send(bytes);
    bytes.clear();
    if (!sendFrame(ending) || last) return;
  }
}

bool TerminalScreen::sendFrame(bool ending) {
  // The ending signals stop the wait at once; the drawing goes on where it was when the
  // terminal takes output again. Once the ending is under way, nothing waits here: the
  // ending gives the terminal its last second.
  switch (writer_.flush(ending ? std::optional(Clock::now()) : std::nullopt, true)) {
    case TerminalWriter::Flushed::All: return true;
    case TerminalWriter::Flushed::Gone:
    case TerminalWriter::Flushed::Interrupted:
    case TerminalWriter::Flushed::TimedOut: return false;
  }
  return false;
}

void TerminalScreen::finishTeletype(const DisplayState& display) {
  if (!canvas_) writer_.send(teletypeUpdate(display, teletype_, teletypeWrap_));
}

void TerminalScreen::restore(std::string_view modesOff, std::string_view unreadReport,
                             Clock::time_point deadline) {
  if (canvas_ && !modesOff.empty()) {
    // To the bottom row first, for a terminal without an alternate screen to leave.
    std::string out = canvas_->cursorTo(canvas_->size().rows - 1, 0) + std::string(modesOff);
    // Leaving the alternate screen takes the report away with it: where no prompt held it
    // for someone to read, it is written again on the terminal's own screen.
    out += consoleTextUtf8(unreadReport, "\r\n");
    writer_.send(out);
  }
  canvas_.reset();
  // What the terminal does not take within the limit is given up: a terminal that never reads
  // again must not hold the ending.
  writer_.flush(deadline, false);
}

}  // namespace rivuk
