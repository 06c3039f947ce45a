// rivuk-idle-limit: reads an idle-limit file exactly as the guide does and says what it means.
//
//   rivuk-idle-limit [FILE]        (default: TIMEOUT.DAT in the current folder)
//
// Prints "idle limit: V" (the single-precision value read), then how long a counted wait
// lasts at the guide's pace of 1000 keyboard polls a second, or that waits never expire.
// A file the guide cannot read gives the guide's own failure report, and the exit status is
// the failure's code.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>

#include "app/command_line.h"
#include "app/standard_streams.h"
#include "console/failure_report.h"
#include "guide/idle_limit_file.h"

namespace {

// The idle counter stops growing here: 2^24 + 1 rounds back to 2^24 in single precision.
constexpr float kLargestCount = 16777216.0f;
constexpr long kPollsPerSecond = 1000;

std::string shortest(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string counted(long n, const char* unit) {
  return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
}

// A number of polls as hours, minutes and seconds at 1000 polls a second.
std::string duration(long polls) {
  const long hours = polls / (3600 * kPollsPerSecond);
  const long minutes = polls / (60 * kPollsPerSecond) % 60;
  const long milliseconds = polls % (60 * kPollsPerSecond);
  std::string words;
  const auto add = [&words](const std::string& part) {
    if (!words.empty()) words += ' ';
    words += part;
  };
  if (hours > 0) add(counted(hours, "hour"));
  if (minutes > 0) add(counted(minutes, "minute"));
  if (milliseconds > 0 || words.empty()) {
    std::string seconds = std::to_string(milliseconds / 1000);
    if (const long rest = milliseconds % 1000; rest > 0) {
      char fraction[8];
      std::snprintf(fraction, sizeof fraction, ".%03ld", rest);
      std::string f = fraction;
      while (f.back() == '0') f.pop_back();
      seconds += f;
    }
    add(seconds + (milliseconds == 1000 ? " second" : " seconds"));
  }
  return words;
}

std::string meaning(float limit) {
  const char* never = "counted waits never expire: the limit ";
  if (limit == 0) return std::string(never) + "is zero";
  if (limit < 0) return std::string(never) + "is negative";
  if (limit != std::floor(limit)) return std::string(never) + "has a fractional part";
  if (limit > kLargestCount) {
    return std::string(never) + "is above 16777216, a count the poll counter never passes";
  }
  const auto polls = static_cast<long>(limit);
  return "a counted wait gives up after " + counted(polls, "poll") + " without a key: " +
         duration(polls) + " at 1000 polls per second";
}

constexpr rivuk::ProgramInfo kProgram{
    "rivuk-idle-limit",
    "usage: rivuk-idle-limit [FILE]   (default: TIMEOUT.DAT)\n"
    "Reads an idle-limit file exactly as the guide does and says how long a screen waits at\n"
    "1000 keyboard polls a second; a file the guide cannot read gives the guide's own report,\n"
    "and the exit status is that failure's code.\n"
    "See rivuk-idle-limit(1).\n"};

}  // namespace

int main(int argc, char** argv) {
  if (!rivuk::openMissingStandardStreams()) return 1;
  if (const auto status = rivuk::answerHelpOrVersion(argc, argv, kProgram)) return *status;
  if (argc > 2) return rivuk::wrongArgument(kProgram, "it takes one file at most");
  if (argc == 2 && std::string_view(argv[1]).starts_with("-")) {
    return rivuk::wrongArgument(kProgram, "unknown option \"" + std::string(argv[1]) + "\"");
  }
  const char* path = argc == 2 ? argv[1] : rivuk::kIdleLimitFileName;
  const rivuk::OrFailure<float> limit = rivuk::readIdleLimitFile(path);
  if (const auto* failure = std::get_if<rivuk::FailureCode>(&limit)) {
    const std::string report = rivuk::failureReport(*failure, rivuk::kIdleLimitFileSite);
    std::fwrite(report.data(), 1, report.size(), stdout);
    return static_cast<int>(*failure);
  }
  const float value = std::get<float>(limit);
  std::printf("idle limit: %s\n%s\n", shortest(value).c_str(), meaning(value).c_str());
  return 0;
}
