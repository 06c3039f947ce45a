#pragma once
// How the program ends: a failure with its code and site, or a break. The report is written
// where it is noticed, and then the ending unwinds to the program's entry point as a
// ProgramEnding, closing files on the way out; the entry point runs the rest of the ending.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace rivuk {

enum class FailureCode : std::uint16_t {
  IllegalFunctionCall = 5,
  Overflow = 6,
  TypeMismatch = 13,
  FileNotFound = 53,
  BadFileMode = 54,
  DeviceIOError = 57,
  InputPastEndOfFile = 62,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
  PathFileAccessError = 75,
  PathNotFound = 76,
};

// Where a failure is reported as happening: a line number and a code position.
struct FailureSite {
  std::uint16_t line;
  std::uint16_t segment;
  std::uint16_t offset;
};

// The title screen's graphics screen and picture, and the idle-limit file.
inline constexpr FailureSite kTitleScreenSite{40, 0x0D2E, 0x01C4};
inline constexpr FailureSite kIdleLimitFileSite{32775, 0x0D2E, 0x03A7};

inline constexpr std::string_view kModuleName = "RIVUK";

// The message of a code; "Unprintable error" for a code without one.
std::string_view failureMessage(FailureCode code);

// The report's one line, without line ends:
// "File not found in line 32775 of module RIVUK    at address 0D2E:03A7".
std::string failureReportLine(FailureCode code, const FailureSite& site);

// The whole report as written to the console: that line with a line end before and after.
std::string failureReport(FailureCode code, const FailureSite& site);

inline constexpr std::string_view kBreakText = "*Break*";
inline constexpr std::string_view kKeyPrompt = "\r\nHit any key to return to system";

// The recorded ending, carried from where it happened to the entry point.
struct ProgramEnding : std::exception {
  enum class Kind : std::uint8_t {
    Failure,    // a failure report was written
    Break,      // the user's break
    HostEnded,  // a headless script used up, the terminal gone, the window closed
  };

  Kind kind = Kind::Break;
  FailureCode code = FailureCode::IllegalFunctionCall;
  FailureSite site{};  // of a failure

  static ProgramEnding failure(FailureCode c, const FailureSite& s) {
    return {Kind::Failure, c, s};
  }
  static ProgramEnding brk() { return {Kind::Break, {}, {}}; }
  static ProgramEnding hostEnded() { return {Kind::HostEnded, {}, {}}; }

  ProgramEnding(Kind k, FailureCode c, const FailureSite& s) : kind(k), code(c), site(s) {}

  // A failure ends with its code, so that no failure reads as success; a break or the end
  // of the host with 0.
  int exitStatus() const { return kind == Kind::Failure ? static_cast<int>(code) : 0; }
  const char* what() const noexcept override { return "the program ends"; }
};

}  // namespace rivuk
