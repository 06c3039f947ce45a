#include "guide/digit_entry.h"

#include <limits>

#include "guide/decimal_float.h"

namespace rivuk {

void appendEntryDigit(std::string& digitBuffer, char digit) {
  if (digit == '0' && digitBuffer.empty()) return;
  if (digitBuffer.size() >= kEntryDigitLimit) return;
  digitBuffer += digit;
}

float entryValue(std::string_view digitBuffer) {
  if (digitBuffer.empty()) return 0.0f;
  if (digitBuffer.size() >= kEntryDigitLimit) return std::numeric_limits<float>::infinity();
  const DecimalFloat nearest = nearestFloat(digitBuffer);
  // 39 digits can still pass the largest finite value; the nearest single-precision value
  // of such a number is infinity.
  if (nearest.outOfRange) return std::numeric_limits<float>::infinity();
  return nearest.value;
}

}  // namespace rivuk
