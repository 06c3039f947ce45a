/*
 * Builds the report text from a code and a site: failureReport puts line ends around
 * failureReportLine, which takes its wording from failureMessage.
 */
#include "console/failure_report.h"

#include <array>
#include <cstdio>
#include <utility>

namespace rivuk {
namespace {

// The size must match the entries: a larger one would add pairs of code 0 with empty text, and a
// smaller one does not compile.
constexpr std::array<std::pair<FailureCode, std::string_view>, 12> kMessages = {{
    {FailureCode::IllegalFunctionCall, "Illegal function call"},
    {FailureCode::Overflow, "Overflow"},
    {FailureCode::TypeMismatch, "Type mismatch"},
    {FailureCode::FileNotFound, "File not found"},
    {FailureCode::BadFileMode, "Bad file mode"},
    {FailureCode::DeviceIOError, "Device I/O error"},
    {FailureCode::InputPastEndOfFile, "Input past end of file"},
    {FailureCode::PermissionDenied, "Permission denied"},
    {FailureCode::DiskNotReady, "Disk not ready"},
    {FailureCode::DiskMediaError, "Disk-media error"},
    {FailureCode::PathFileAccessError, "Path/File access error"},
    {FailureCode::PathNotFound, "Path not found"},
}};

}  // namespace

std::string_view failureMessage(FailureCode code) {
  for (const auto& [c, text] : kMessages) {
    if (c == code) return text;
  }
  return "Unprintable error";
}

std::string failureReportLine(FailureCode code, const FailureSite& site) {
  std::string module(kModuleName);
  // "RIVUK" gains three spaces here; a name longer than eight characters would be cut.
  module.resize(8, ' ');
  // Exactly enough: four hex digits, a colon, four digits and the closing zero, since both fields
  // are 16 bits wide.
  char address[10];
  std::snprintf(address, sizeof address, "%04X:%04X", site.segment, site.offset);
  std::string line(failureMessage(code));
  line += " in line ";
  line += std::to_string(site.line);
  line += " of module ";
  line += module;
  line += " at address ";
  line += address;
  return line;
}

std::string failureReport(FailureCode code, const FailureSite& site) {
  return "\r\n" + failureReportLine(code, site) + "\r\n";
}

}  // namespace rivuk
