#pragma once
// The guide in an ordinary terminal: ncursesw draws the display state one terminal cell per
// screen cell, our key decoder turns the terminal's input into PC keystrokes, and
// polls are paced at 1000 a second, sleeping in poll(2) on the terminal until the next poll is
// due or a key arrives. The terminal is given back as it was found however the run ends.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/key_backlog.h"
#include "platform/pacer.h"
#include "platform/platform.h"
#include "platform/terminal/frame.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/sixel.h"
#include "platform/terminal/terminal_colors.h"
#include "platform/terminal/terminal_probe.h"
#include "platform/terminal/terminal_session.h"

struct screen;

namespace rivuk {

class TerminalPlatform final : public Platform {
 public:
  // How long the start waits for the terminal to answer what it was asked; answers that come
  // later still (a slow connection) are known to the key decoder and never become keys.
  static constexpr std::chrono::milliseconds kProbeWait{300};
  // The most bytes one read takes. The terminal is read only while the key backlog has room
  // for that many keys; the kernel keeps the rest meanwhile.
  static constexpr std::size_t kReadSize = 4096;

  // Takes over the controlling terminal. On failure returns null and says why in `error`.
  static std::unique_ptr<TerminalPlatform> open(std::string& error);
  ~TerminalPlatform() override;

  // One poll at a time, whatever the bound.
  PollResult poll(const DisplayState& display, KeySink& keys, std::uint64_t maxPolls) override;
  bool canShowGraphics() const override { return colors_; }
  bool standardInputIsConsole() const override;
  bool standardOutputIsConsole() const override;
  void writeStandardOutput(std::string_view bytes) override;
  void pause(const DisplayState& display, std::chrono::milliseconds duration) override;
  bool consoleClosed() const override { return closed_ || endRequested_; }
  void restoreStartMode(const DisplayState& display) override;

 private:
  using Clock = std::chrono::steady_clock;
  explicit TerminalPlatform(std::unique_ptr<TerminalSession> session, const char* term);

  bool start(std::string& error);
  void probe();
  void handleSignals();
  void resize();
  void present(const DisplayState& display);
  void paint(const TerminalFrame& frame);
  // The picture at full resolution over the half blocks, where the terminal takes images:
  // taken away before a screen without it is drawn, sent after the cells beneath it.
  static bool showsImage(const DisplayState& display, const TerminalFrame& frame);
  void hideImage(const DisplayState& display, const TerminalFrame& frame);
  void showImage(const DisplayState& display, const TerminalFrame& frame);
  // The same in sixel graphics: sent again only when it or the cells beneath have changed,
  // and taken away by drawing every cell afresh.
  void hideSixel(const DisplayState& display, const TerminalFrame& frame);
  void showSixel(const DisplayState& display, const TerminalFrame& frame);
  void measureCells();
  int pairFor(int foreground, int background);
  // Reads what the terminal sent and hands its keys on; false once the terminal is gone.
  bool readInput(KeySink& keys);
  // Input as keys; answers to the start's questions that come late are set aside.
  void decode(std::span<const std::uint8_t> bytes, KeySink& keys);
  void deliver(KeySink& keys);
  void hangUp();
  bool blinkVisible(Clock::time_point now) const;
  void restoreTerminal() noexcept;

  std::unique_ptr<TerminalSession> session_;
  std::string term_;
  FILE* output_ = nullptr;
  FILE* input_ = nullptr;
  screen* screen_ = nullptr;
  KeyDecoder decoder_;
  DecodedInput decoded_;
  KeyBacklog backlog_;
  PollPacer pacer_;
  Clock::time_point started_ = Clock::now();
  TerminalFeatures features_;
  std::vector<KeyEvent> typedWhileProbing_;
  ColorDepth depth_ = ColorDepth::Eight;
  bool colors_ = false;
  bool kittyKeyboardOn_ = false;
  bool imagesOn_ = false;    // kitty graphics answered, and this build can draw the picture
  bool imageShown_ = false;
  bool sixelOn_ = false;     // sixel answered instead, and this build can draw the picture
  CellPixels cellPixels_;    // unknown: the picture stays in half blocks
  std::string sentSixel_;    // what is on the screen now; empty when nothing is
  TerminalFrame presentedFrame_;
  std::map<std::pair<int, int>, int> pairs_;
  int pairLimit_ = 0;

  bool presentedOnce_ = false;
  std::uint64_t presentedVersion_ = 0;
  TerminalSize presentedSize_;
  bool presentedBlink_ = true;
  bool blinking_ = false;  // whether the presented version has blinking cells
  bool forceRepaint_ = false;

  bool closed_ = false;        // the terminal hung up or its input ended
  bool gone_ = false;          // its input ended: the host has ended
  bool endRequested_ = false;  // SIGTERM, or a second SIGINT: end without waiting for a key
  bool interrupted_ = false;   // a SIGINT has been handed on as a break
  bool restored_ = false;
};

}  // namespace rivuk
