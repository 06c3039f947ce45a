#pragma once
// The 8 x 8 glyphs of code page 437, as the colour display's character generator drew them:
// bold, sans-serif capitals with a blank bottom row, so that rows of text stand apart. The
// table is generated at build time from the font that holds those bitmaps (see
// make_glyph_table.cpp).

#include <array>
#include <cstdint>

namespace rivuk {

inline constexpr int kGlyphSize = 8;

// The rows of each code's glyph, top first: bit 7 is the leftmost pixel. Codes 0, 32 and
// 255 are blank cells.
extern const std::array<std::array<std::uint8_t, kGlyphSize>, 256> kGlyphRows;

// Row `row` (0-7, top first) of the glyph of `code`.
inline std::uint8_t glyphRow(std::uint8_t code, int row) {
  return kGlyphRows[code][static_cast<std::size_t>(row & 7)];
}

}  // namespace rivuk
