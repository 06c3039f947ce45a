#include "guide/idle_limit_file.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "console/console.h"
#include "console/file_failure.h"
#include "guide/decimal_float.h"
#include "guide/guide_state.h"

namespace rivuk {
namespace {

constexpr int kMaxSignificantDigits = 18;
constexpr int kMaxExponent = 32767;
// A scale this far from zero is out of every range already; keeping it there keeps the
// arithmetic safe for fields of any length.
constexpr std::int64_t kScaleLimit = 1'000'000'000'000;

constexpr std::uint8_t kEndOfFileByte = 26;
constexpr std::size_t kReadChunk = 512;

bool isSpaceInNumber(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int digitValue(std::uint8_t c, int radix) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < radix ? value : -1;
}

bool isExponentLetter(std::uint8_t c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

bool isTypeCharacter(std::uint8_t c) { return c == '!' || c == '#' || c == '%' || c == '&'; }

// The range a "%" or "&" type character asks for.
bool fitsType(std::int64_t value, std::uint8_t type) {
  if (type == '%') return value >= -32768 && value <= 32767;
  if (type == '&') return value >= std::numeric_limits<std::int32_t>::min() &&
                          value <= std::numeric_limits<std::int32_t>::max();
  return true;
}

void addScale(std::int64_t& scale, std::int64_t step) {
  scale = std::clamp<std::int64_t>(scale + step, -kScaleLimit, kScaleLimit);
}

// A failed read of the idle-limit file.
FailureCode readFailure(int error_number) {
  if (const auto device = deviceFailure(error_number)) return *device;
  return isAccessError(error_number) ? FailureCode::PathFileAccessError
                                     : FailureCode::DeviceIOError;
}

// Collects a field as text.
class StringSink final : public FieldSink {
 public:
  bool put(std::uint8_t c) override {
    text.push_back(static_cast<char>(c));
    return true;
  }
  std::string text;
};

}  // namespace

bool NumberParser::put(std::uint8_t c) {
  switch (stage_) {
    case Stage::Start:
      if (isSpaceInNumber(c)) break;
      if (c == '&') {
        stage_ = Stage::Prefix;
      } else if (c == '+' || c == '-') {
        negative_ = c == '-';
        stage_ = Stage::Mantissa;
      } else {
        stage_ = Stage::Mantissa;
        put(c);
      }
      break;
    case Stage::Prefix:
      radix_ = 8;
      stage_ = Stage::RadixSign;
      if (c == 'H' || c == 'h') {
        radix_ = 16;
      } else if (c != 'O' && c != 'o') {
        put(c);
      }
      break;
    case Stage::RadixSign:
      stage_ = Stage::RadixDigits;
      if (c == '+' || c == '-') {
        negative_ = c == '-';
      } else {
        put(c);
      }
      break;
    case Stage::RadixDigits:
      if (const int digit = digitValue(c, radix_); digit >= 0) {
        radix_value_ = radix_value_ * static_cast<std::uint64_t>(radix_) +
                       static_cast<std::uint64_t>(digit);
        if (radix_value_ > 0xFFFF'FFFFu) {
          radix_overflow_ = true;
          radix_value_ = 0xFFFF'FFFFu;  // keeps the sum bounded; the number is refused
        }
      } else {
        endWith(c);
      }
      break;
    case Stage::Mantissa:
      if (isSpaceInNumber(c)) break;
      if (c >= '0' && c <= '9') {
        putDecimalDigit(c - '0');
      } else if (c == '.' && !point_) {
        point_ = true;
      } else if (isExponentLetter(c)) {
        exponent_ = true;
        stage_ = Stage::Exponent;
      } else {
        endWith(c);
      }
      break;
    case Stage::Exponent:
      putExponent(c);
      break;
    case Stage::Done:
      break;
  }
  return stage_ != Stage::Done;
}

void NumberParser::putDecimalDigit(int digit) {
  if (significant_digits_ == 0 && digit == 0) {
    // A leading zero: no significant digit, but after the point it moves the value down.
    if (point_) addScale(scale_, -1);
    return;
  }
  if (significant_digits_ < kMaxSignificantDigits) {
    mantissa_ = mantissa_ * 10 + static_cast<std::uint64_t>(digit);
    ++significant_digits_;
    if (point_) addScale(scale_, -1);
  } else if (!point_) {
    addScale(scale_, 1);  // dropped, but it still counts for the size of the number
  }
}

void NumberParser::putExponent(std::uint8_t c) {
  if (isSpaceInNumber(c)) return;
  if ((c == '+' || c == '-') && !exponent_signed_or_digit_) {
    exponent_negative_ = c == '-';
    exponent_signed_or_digit_ = true;
  } else if (c >= '0' && c <= '9') {
    exponent_signed_or_digit_ = true;
    exponent_value_ = std::min(kMaxExponent, exponent_value_ * 10 + (c - '0'));
  } else {
    endWith(c);
  }
}

void NumberParser::endWith(std::uint8_t c) {
  if (isTypeCharacter(c)) type_ = c;
  stage_ = Stage::Done;
}

OrFailure<float> NumberParser::finish() const {
  return radix_ == 10 ? finishDecimal() : finishRadix();
}

OrFailure<float> NumberParser::finishRadix() const {
  if (radix_overflow_) return FailureCode::Overflow;
  std::int64_t value = static_cast<std::int64_t>(radix_value_);
  if (type_ == '&') {
    // "&" keeps 0x8000-0xFFFF positive, and has no room for 2^31 and above.
    if (radix_value_ >= 0x8000'0000u) return FailureCode::TypeMismatch;
  } else if (radix_value_ >= 0x8000u && radix_value_ <= 0xFFFFu) {
    value -= 0x1'0000;  // 16-bit two's complement
  } else if (radix_value_ >= 0x8000'0000u) {
    value -= 0x1'0000'0000;  // 32-bit two's complement
  }
  if (negative_) value = -value;
  if (!fitsType(value, type_)) return FailureCode::TypeMismatch;
  return static_cast<float>(value);
}

OrFailure<float> NumberParser::finishDecimal() const {
  if (type_ == '%' || type_ == '&') {
    // A whole number written without point or exponent, within the type's range. More
    // than 18 digits before the point is beyond both ranges.
    if (point_ || exponent_ || scale_ != 0) return FailureCode::TypeMismatch;
    const auto magnitude = static_cast<std::int64_t>(mantissa_);
    const std::int64_t value = negative_ ? -magnitude : magnitude;
    if (!fitsType(value, type_)) return FailureCode::TypeMismatch;
    return static_cast<float>(value);
  }
  if (mantissa_ == 0) return 0.0f;  // no digit, only zeros, or a negative zero

  const std::int64_t written = exponent_negative_ ? -exponent_value_ : exponent_value_;
  const std::int64_t power = scale_ + written;
  // The significant digits and their power of ten, as exact decimal text, rounded once.
  const std::string text = std::to_string(mantissa_) + 'e' + std::to_string(power);
  const DecimalFloat nearest = nearestFloat(text);
  const float value = nearest.value;
  if (nearest.outOfRange) {
    // Either too large, or too small for single precision, which reads as 0.
    const bool large = power + significant_digits_ > 0;
    if (large) return FailureCode::Overflow;
    return 0.0f;
  }
  if (value == 0.0f) return 0.0f;
  return negative_ ? -value : value;
}

OrFailure<float> parseNumber(std::string_view text) {
  NumberParser parser;
  for (const char c : text) {
    if (!parser.put(static_cast<std::uint8_t>(c))) break;
  }
  return parser.finish();
}

std::optional<FailureCode> readNumericField(ByteSource& source, FieldSink& sink) {
  std::array<std::uint8_t, kReadChunk> buffer{};
  bool started = false;
  bool after_line_feed = false;
  for (bool end_of_file = false; !end_of_file;) {
    const ReadResult got = source.read(buffer);
    if (got.failed()) return readFailure(got.error_number);
    end_of_file = got.count == 0;
    for (std::size_t i = 0; i < got.count && !end_of_file; ++i) {
      const std::uint8_t c = buffer[i];
      if (c == kEndOfFileByte) {
        end_of_file = true;  // nothing after it is read
        continue;
      }
      if (!started) {
        if (c == ' ') continue;
        started = true;
      }
      if (c == ' ' || c == ',') return std::nullopt;
      if (c == '\r') {
        if (!after_line_feed) return std::nullopt;
        after_line_feed = false;
        continue;
      }
      after_line_feed = c == '\n';
      if (c == 0) continue;
      if (!sink.put(c)) return std::nullopt;
    }
  }
  if (!started) return FailureCode::InputPastEndOfFile;
  return std::nullopt;
}

OrFailure<std::string> readNumericField(std::string_view file_bytes) {
  MemoryByteSource source(file_bytes);
  StringSink sink;
  if (const auto failure = readNumericField(source, sink)) return *failure;
  return std::move(sink.text);
}

OrFailure<float> readIdleLimitFrom(ByteSource& source) {
  NumberParser parser;
  if (const auto failure = readNumericField(source, parser)) return *failure;
  return parser.finish();
}

OrFailure<float> readIdleLimitFile(DataFiles& files, const char* path, ReadCheck beforeRead) {
  const OpenedFile file = files.openFile(path, std::move(beforeRead));
  if (!file.isOpen()) return openFailure(file);
  return readIdleLimitFrom(*file.source);
}

void readIdleLimit(Console& console, GuideState& state) {
  console.breakCheck();
  // However long the field, a break or an ending signal acts between any two chunks of it.
  const OrFailure<float> limit =
      readIdleLimitFile(console.platform().dataFiles(), kIdleLimitFileName,
                        [&console] { console.readingBreakCheck(); });
  if (const auto* failure = std::get_if<FailureCode>(&limit)) {
    console.raiseFailure(*failure, kIdleLimitFileSite);
  }
  state.idleLimit = std::get<float>(limit);
}

}  // namespace rivuk
