#include "guide/digit_entry.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace rivuk {

void appendEntryDigit(std::string& digitBuffer, char digit) {
  if (digit == '0' && digitBuffer.empty()) return;
  if (digitBuffer.size() >= kEntryDigitLimit) return;
  digitBuffer += digit;
}

float entryValue(std::string_view digitBuffer) {
  if (digitBuffer.empty()) return 0.0f;
  if (digitBuffer.size() >= kEntryDigitLimit) return std::numeric_limits<float>::infinity();
  float value = 0.0f;
  const auto [end, error] =
      std::from_chars(digitBuffer.data(), digitBuffer.data() + digitBuffer.size(), value);
  (void)end;
  // 39 digits can still pass the largest finite value; the nearest single-precision value
  // of such a number is infinity.
  if (error == std::errc::result_out_of_range) return std::numeric_limits<float>::infinity();
  return value;
}

}  // namespace rivuk
