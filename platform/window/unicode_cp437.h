#pragma once
// Characters typed on the host keyboard (Unicode, as UTF-8 text) as code page 437 codes,
// where code page 437 has them.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace rivuk {

// The code page 437 code of a Unicode character: printable ASCII as itself, the accented
// letters, symbols, Greek letters and line drawings of codes 128-255 as theirs. Control
// characters and anything code page 437 lacks give nullopt.
std::optional<std::uint8_t> cp437ForUnicode(char32_t character);

// The characters of a UTF-8 text; a malformed sequence counts as U+FFFD.
std::vector<char32_t> decodeUtf8(std::string_view text);

}  // namespace rivuk
