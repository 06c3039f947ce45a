#pragma once
// The species number typed blind on the species menu. The entry is held in `digitBuffer`
// without its leading zeros and with no more digits than single precision can tell apart
// from "too large", so that typing of any length keeps the buffer small while every entry
// is still judged by its full value.

#include <string>
#include <string_view>

namespace rivuk {

// Any whole number of 40 or more digits (10^39 and up) lies beyond the largest single-
// precision value, so the buffer never needs to hold more than 40 digits to decide an entry.
inline constexpr std::size_t kEntryDigitLimit = 40;

// Adds one digit "0"-"9" to the entry: a leading zero adds nothing, and digits past the
// limit add nothing more (the entry is already too large for single precision).
void appendEntryDigit(std::string& digitBuffer, char digit);

// The entry read as a decimal whole number in single precision, rounded to nearest; an
// empty entry is 0, and one too large for single precision is +infinity.
float entryValue(std::string_view digitBuffer);

}  // namespace rivuk
