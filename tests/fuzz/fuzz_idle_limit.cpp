// Fuzzes the idle-limit file's field and number rules. Any bytes must read without a crash
// or an out-of-bounds access, and three ways of reading must agree: the bounded reader fed
// in large chunks, the same fed one byte a read, and the field taken as text then parsed.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "guide/idle_limit_file.h"

namespace {

using namespace rivuk;

class OneByteSource final : public ByteSource {
 public:
  explicit OneByteSource(std::string_view bytes) : bytes_(bytes) {}
  ReadResult read(std::span<std::uint8_t> buffer) override {
    if (position_ == bytes_.size() || buffer.empty()) return {0, 0};
    buffer[0] = static_cast<std::uint8_t>(bytes_[position_++]);
    return {1, 0};
  }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

bool same(const OrFailure<float>& a, const OrFailure<float>& b) {
  if (a.index() != b.index()) return false;
  if (const auto* fa = std::get_if<FailureCode>(&a)) return *fa == std::get<FailureCode>(b);
  const float va = std::get<float>(a), vb = std::get<float>(b);
  return std::memcmp(&va, &vb, sizeof va) == 0;
}

bool acceptable(const OrFailure<float>& outcome) {
  if (const auto* f = std::get_if<FailureCode>(&outcome)) {
    return *f == FailureCode::InputPastEndOfFile || *f == FailureCode::Overflow ||
           *f == FailureCode::TypeMismatch;
  }
  const float v = std::get<float>(outcome);
  return std::isfinite(v) && !(v == 0 && std::signbit(v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  MemoryByteSource chunked(bytes);
  const OrFailure<float> read = readIdleLimitFrom(chunked);
  if (!acceptable(read)) std::abort();

  OneByteSource trickle(bytes);
  if (!same(read, readIdleLimitFrom(trickle))) std::abort();

  const OrFailure<std::string> field = readNumericField(bytes);
  const OrFailure<float> parsed = std::holds_alternative<FailureCode>(field)
                                      ? OrFailure<float>(std::get<FailureCode>(field))
                                      : parseNumber(std::get<std::string>(field));
  if (!same(read, parsed)) std::abort();

  // The number rules alone, over text no field could hold (blanks, commas, CRs).
  if (!acceptable(parseNumber(bytes))) std::abort();
  return 0;
}
