#include "guide/decimal_float.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace rivuk {

// strtof rounds correctly wherever the guide is built (glibc, musl), as from_chars does; not
// every C++ library has from_chars for floating point yet.
DecimalFloat nearestFloat(std::string_view text) {
  const std::string terminated(text);
  errno = 0;
  const float value = std::strtof(terminated.c_str(), nullptr);
  const bool outOfRange = errno == ERANGE && (std::isinf(value) || value == 0.0f);
  return {outOfRange ? 0.0f : value, outOfRange};
}

}  // namespace rivuk
