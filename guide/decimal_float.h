#pragma once
// The single-precision value nearest to a decimal number written as text, rounded once: what
// the idle limit and the species number are read as.

#include <string_view>

namespace rivuk {

struct DecimalFloat {
  float value = 0;
  // Beyond the range of single precision: too large, or so small that it reads as zero.
  bool outOfRange = false;
};

// `text` is digits with an optional exponent ("123", "15e-3"), as the C library reads it in
// the "C" locale.
DecimalFloat nearestFloat(std::string_view text);

}  // namespace rivuk
