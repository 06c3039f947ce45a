#pragma once
// The idle-limit file: "TIMEOUT.DAT" in the working directory, whose first field is read as
// one number, the idle limit. The field and number rules are pure functions over bytes (each
// gives a value or the failure code that ends the reading); readIdleLimit opens the file,
// reads no more of it than the first field, closes it, and raises the failure if any.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "console/failure_report.h"
#include "platform/data_files.h"

namespace rivuk {

class Console;
struct GuideState;

inline constexpr const char* kIdleLimitFileName = "TIMEOUT.DAT";

// A value, or the failure that ends the reading.
template <typename T>
using OrFailure = std::variant<T, FailureCode>;

// Takes the characters of a field one at a time.
class FieldSink {
 public:
  virtual ~FieldSink() = default;
  // Returns false when it needs no more of the field.
  virtual bool put(std::uint8_t c) = 0;
};

// The number rules, fed one character at a time so that a field of any length is read in
// fixed memory. Decimal numbers keep at most 18 significant digits; hexadecimal ("&H") and
// octal ("&O", "&") numbers their value up to 32 bits.
class NumberParser final : public FieldSink {
 public:
  // Returns false once the number has ended: the rest of the field is ignored.
  bool put(std::uint8_t c) override;
  // The value of what was put so far, rounded once to single precision, or failure 6
  // (too large) or 13 (a type character the number does not satisfy).
  OrFailure<float> finish() const;

 private:
  enum class Stage : std::uint8_t {
    Start,        // before the number: blanks, tabs and line ends are skipped
    Prefix,       // after "&": "H", "O", or the first character of an octal number
    RadixSign,    // after the hexadecimal or octal prefix: a sign may come
    RadixDigits,  // hexadecimal or octal digits
    Mantissa,     // decimal digits and one decimal point
    Exponent,     // after "E" or "D"
    Done,
  };

  void endWith(std::uint8_t c);  // the character after the number: a type character or not
  void putDecimalDigit(int digit);
  void putExponent(std::uint8_t c);
  OrFailure<float> finishRadix() const;
  OrFailure<float> finishDecimal() const;

  Stage stage_ = Stage::Start;
  bool negative_ = false;
  std::uint8_t type_ = 0;  // '!', '#', '%', '&' or 0

  // Hexadecimal and octal.
  int radix_ = 10;
  std::uint64_t radix_value_ = 0;
  bool radix_overflow_ = false;

  // Decimal: up to 18 significant digits, and the power of ten they are scaled by.
  std::uint64_t mantissa_ = 0;
  int significant_digits_ = 0;
  std::int64_t scale_ = 0;
  bool point_ = false;
  bool exponent_ = false;
  bool exponent_negative_ = false;
  bool exponent_signed_or_digit_ = false;
  int exponent_value_ = 0;  // capped at 32767
};

// The number rules over a whole text (the field's characters).
OrFailure<float> parseNumber(std::string_view text);

// The field rules: skips leading blanks, then hands the field's characters to `sink` until a
// blank, a comma, a carriage return or the end of the file (the physical end or byte 26)
// ends the field, or until the sink needs no more. NULs are dropped, line feeds kept, and a
// carriage return straight after a line feed is dropped. Failure 62 when the file ends
// before the field begins; the reading failure when a read fails. Nothing after the field
// is read.
std::optional<FailureCode> readNumericField(ByteSource& source, FieldSink& sink);

// The field of a file held in memory, as text.
OrFailure<std::string> readNumericField(std::string_view file_bytes);

// The first field of `source` read as a number, in fixed memory.
OrFailure<float> readIdleLimitFrom(ByteSource& source);

// Opens the file in `files`, reads its first field as a number and closes it again;
// `beforeRead` runs before every chunk is read.
OrFailure<float> readIdleLimitFile(DataFiles& files, const char* path, ReadCheck beforeRead = {});

// Reads "TIMEOUT.DAT" into state.idleLimit; a failure ends the program at the idle-limit
// file's site.
void readIdleLimit(Console& console, GuideState& state);

}  // namespace rivuk
