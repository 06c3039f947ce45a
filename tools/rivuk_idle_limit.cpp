// rivuk-idle-limit: reads an idle-limit file exactly as the guide does and says what it means.
//
//   rivuk-idle-limit [--strict] [FILE]   (default: TIMEOUT.DAT in the current folder)
//
// Prints "idle limit: V" (the single-precision value read, a whole number as the whole
// number it is), then how long a counted wait lasts at the pace of the real displays' poll
// pacer, or that waits never expire: both as the guide's own rule for counted waits
// (pollsUntilLimit) has it. On standard error it then warns of a file that reads in a way
// people rarely mean: a number cut short by a comma, a blank or other text after it, a limit
// that is never reached, one under a second; with --strict any warning makes the status 3,
// for scripts. A file the guide cannot read gives the guide's own failure report on standard
// error and a line that names the file and says why (a missing permission among them), and
// the exit status is the failure's code.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "app/standard_streams.h"
#include "console/failure_report.h"
#include "guide/idle_limit_file.h"
#include "guide/idle_wait.h"
#include "platform/host/folder_files.h"
#include "platform/pacer.h"
#include "platform/platform.h"

namespace {

using std::chrono::microseconds;

constexpr microseconds kPeriod = rivuk::PollPacer::kDefaultPeriod;
constexpr long kPollsPerSecond = std::chrono::seconds(1) / kPeriod;
// Bytes of the file looked at for the warnings: more than any line a person writes there.
constexpr std::size_t kLookedAt = 4096;

// Below this a whole number is written out digit by digit; above it, as the shortest text
// that reads back as the same value (with an exponent).
constexpr float kWrittenOut = 1e16f;

// The value as a person writes it: a whole number as the whole number it is (20000000, not
// 2e+07), anything else in the shortest form that reads back as the same value.
std::string shortest(float value) {
  char text[64];
  if (value == std::floor(value) && std::fabs(value) < kWrittenOut) {
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                      std::chars_format::fixed, 0);
    const std::string whole(text, result.ptr);
    return whole == "-0" ? "0" : whole;
  }
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string counted(std::uint64_t n, const char* unit) {
  return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
}

// A length of time as hours, minutes and seconds (to the millisecond).
std::string duration(microseconds time) {
  const auto total_ms = static_cast<std::uint64_t>(time.count() / 1000);
  const std::uint64_t hours = total_ms / 3'600'000;
  const std::uint64_t minutes = total_ms / 60'000 % 60;
  const std::uint64_t milliseconds = total_ms % 60'000;
  std::string words;
  const auto add = [&words](const std::string& part) {
    if (!words.empty()) words += ' ';
    words += part;
  };
  if (hours > 0) add(counted(hours, "hour"));
  if (minutes > 0) add(counted(minutes, "minute"));
  if (milliseconds > 0 || words.empty()) {
    std::string seconds = std::to_string(milliseconds / 1000);
    if (const std::uint64_t rest = milliseconds % 1000; rest > 0) {
      char fraction[8];
      std::snprintf(fraction, sizeof fraction, ".%03u", static_cast<unsigned>(rest));
      std::string f = fraction;
      while (f.back() == '0') f.pop_back();
      seconds += f;
    }
    add(seconds + (milliseconds == 1000 ? " second" : " seconds"));
  }
  return words;
}

// Why a limit that the counted waits never reach is never reached.
std::string neverReason(float limit) {
  if (limit == 0) return "is zero";
  if (limit < 0) return "is negative";
  if (limit != std::floor(limit)) return "has a fractional part";
  return "is above " + shortest(rivuk::kLargestIdleCount) +
         ", a count the poll counter never passes";
}

// The polls a counted wait takes from its start, as the guide's waits count them.
std::uint64_t pollsOfAWait(float limit) { return rivuk::pollsUntilLimit(0.0f, limit); }

std::string meaning(float limit) {
  const std::uint64_t polls = pollsOfAWait(limit);
  if (polls == rivuk::kUnboundedPolls) {
    return "counted waits never expire: the limit " + neverReason(limit);
  }
  return "a counted wait gives up after " + counted(polls, "poll") +
         " without a key: " + duration(kPeriod * static_cast<long>(polls)) + " at " +
         std::to_string(kPollsPerSecond) + " polls per second";
}

// Up to kLookedAt bytes from the start of the file.
std::string head(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(kLookedAt, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The text a file has after its number, on the number's line, that the guide never reads:
// the rest of the field after the number ends, or what follows a comma or a blank that ended
// the field. Empty when there is none.
struct Unread {
  std::string text;
  const char* endedBy = "";
};

Unread unreadText(std::string_view file) {
  file = file.substr(0, file.find('\x1a'));  // Ctrl-Z ends the file
  const auto field = rivuk::readNumericField(file);
  const auto* text = std::get_if<std::string>(&field);
  if (text == nullptr) return {};
  // Where the number ends within its field, and a type character that belongs to it.
  rivuk::NumberParser parser;
  std::size_t end = 0;
  while (end < text->size() && parser.put(static_cast<std::uint8_t>((*text)[end]))) ++end;
  if (end < text->size()) {
    const char c = (*text)[end];
    const bool type = c == '!' || c == '#' || c == '%' || c == '&';
    const std::string_view rest = trimmed(std::string_view(*text).substr(end + (type ? 1 : 0)));
    if (!rest.empty()) return {std::string(rest), "where other text begins"};
  }
  // What ended the field: the first blank, comma or carriage return after the leading blanks.
  const std::size_t start = file.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  const std::size_t stop = file.find_first_of(" ,\r", start);
  if (stop == std::string_view::npos || file[stop] == '\r') return {};
  std::string_view line = file.substr(stop + 1);
  line = line.substr(0, line.find_first_of("\r\n"));
  if (trimmed(line).empty()) return {};
  return {std::string(file.substr(stop)).substr(0, 1 + line.size()),
          file[stop] == ',' ? "at a comma" : "at a blank"};
}

// The warnings for a file whose number reads as `limit`, one line each.
std::vector<std::string> warnings(std::string_view file, float limit) {
  std::vector<std::string> found;
  const Unread unread = unreadText(file);
  if (!unread.text.empty()) {
    found.push_back("the number ends " + std::string(unread.endedBy) + ": \"" + unread.text +
                    "\" is not read, so the limit is " + shortest(limit));
  }
  const std::uint64_t polls = pollsOfAWait(limit);
  if (polls == rivuk::kUnboundedPolls) {
    found.push_back("the limit " + neverReason(limit) + ": screens never give way");
  } else if (kPeriod * static_cast<long>(polls) < std::chrono::seconds(1)) {
    found.push_back("a screen gives way after " + duration(kPeriod * static_cast<long>(polls)) +
                    ", under one second");
  }
  return found;
}

// Why the file could not be read, in words, for the line that names it: the guide's report
// names neither the file nor the cause.
std::string whyUnread(const char* path, rivuk::FailureCode code) {
  using rivuk::FailureCode;
  switch (code) {
    case FailureCode::InputPastEndOfFile:
      return "it holds no number (it is empty, holds only blanks, or begins with Ctrl-Z)";
    case FailureCode::Overflow: return "its number is too large";
    case FailureCode::TypeMismatch:
      return "its type character (% or &) does not fit the number before it";
    default: break;
  }
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  const int error = fd < 0 ? errno : 0;
  if (fd >= 0) ::close(fd);
  switch (error) {
    case ENOENT: return "there is no such file";
    case ENOTDIR: return "a folder of its path is not a folder";
    case EACCES:
    case EPERM:
      return "permission to read it is missing for this user (uid " + std::to_string(::getuid()) +
             "); read it as a user who may, or with sudo";
    case 0:
      if (code == FailureCode::PathFileAccessError) {
        return "it is not a regular file (nor a link to one)";
      }
      return "it could not be read";
    default: return std::strerror(error);
  }
}

// The guide's report as lines of this system: without its leading empty line and with plain
// line ends.
std::string reportLines(const std::string& report) {
  std::string lines;
  for (std::size_t i = 0; i < report.size(); ++i) {
    if (report[i] == '\r') continue;
    if (report[i] == '\n' && lines.empty()) continue;
    lines += report[i];
  }
  return lines;
}

// The status of a file read well but warned of, under --strict.
constexpr int kWarnedStatus = 3;

constexpr rivuk::ProgramInfo kProgram{
    "rivuk-idle-limit",
    "usage: rivuk-idle-limit [--strict] [FILE]   (default: TIMEOUT.DAT)\n"
    "Reads an idle-limit file exactly as the guide does and says how long a screen waits at\n"
    "1000 keyboard polls a second, and warns on standard error of a file that reads in a way\n"
    "people rarely mean; a file the guide cannot read gives the guide's own report and a line\n"
    "that names the file and says why.\n"
    "\n"
    "  --strict   any warning makes the exit status 3\n"
    "\n"
    "Exit status: 0 when the file is read (and, with --strict, nothing warned of); 3 when\n"
    "--strict and a warning; the failure's code when the guide cannot read it (53 File not\n"
    "found, 62 Input past end of file, 75 Path/File access error, 13, 6 and the others of\n"
    "rivuk(1)); 1 when standard output cannot be written; 2 for a wrong argument.\n"
    "See rivuk-idle-limit(1).\n"};

}  // namespace

int main(int argc, char** argv) {
  if (!rivuk::openMissingStandardStreams()) return 1;
  if (const auto status = rivuk::answerHelpOrVersion(argc, argv, kProgram)) return *status;
  bool strict = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--strict" && !strict) {
      strict = true;
    } else if (arg.starts_with("-")) {
      return rivuk::wrongArgument(kProgram, "unknown option \"" + std::string(arg) + "\"");
    } else if (path != nullptr) {
      return rivuk::wrongArgument(kProgram, "\"" + std::string(arg) +
                                                "\": it takes one file at most, and \"" +
                                                std::string(path) + "\" is that file");
    } else {
      path = argv[i];
    }
  }
  if (path == nullptr) path = rivuk::kIdleLimitFileName;
  rivuk::FolderFiles files;
  const rivuk::OrFailure<float> limit = rivuk::readIdleLimitFile(files, path);
  if (const auto* failure = std::get_if<rivuk::FailureCode>(&limit)) {
    const std::string report =
        reportLines(rivuk::failureReport(*failure, rivuk::kIdleLimitFileSite));
    std::fprintf(stderr, "%srivuk-idle-limit: %s: %s\n", report.c_str(), path,
                 whyUnread(path, *failure).c_str());
    return static_cast<int>(*failure);
  }
  const float value = std::get<float>(limit);
  std::printf("idle limit: %s\n%s\n", shortest(value).c_str(), meaning(value).c_str());
  if (std::fflush(stdout) != 0) return rivuk::writeFailed(kProgram);
  const std::vector<std::string> found = warnings(head(path), value);
  for (const std::string& warning : found) {
    std::fprintf(stderr, "rivuk-idle-limit: warning: %s\n", warning.c_str());
  }
  return strict && !found.empty() ? kWarnedStatus : 0;
}
