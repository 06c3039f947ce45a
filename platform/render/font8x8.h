#pragma once
// The 8 x 8 glyphs of code page 437, as the colour display's character generator drew them.

#include <cstdint>

namespace rivuk {

inline constexpr int kGlyphSize = 8;

// Row `row` (0-7, top first) of the glyph of `code`: bit 7 is the leftmost pixel.
// Codes 0 and 255 are blank cells.
std::uint8_t glyphRow(std::uint8_t code, int row);

}  // namespace rivuk
