#include "platform/render/font8x8.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace rivuk {
namespace {

// The glyph of `code` as 8 rows of bits, '#' for ink, '.' for none.
std::array<std::string, 8> rowsOf(std::uint8_t code) {
  std::array<std::string, 8> rows;
  for (int row = 0; row < kGlyphSize; ++row) {
    for (int bit = 0; bit < kGlyphSize; ++bit) {
      rows[static_cast<std::size_t>(row)] += (glyphRow(code, row) & (0x80 >> bit)) ? '#' : '.';
    }
  }
  return rows;
}

struct CgaGlyph {
  std::uint8_t code;
  const char* name;
  std::array<std::string, 8> rows;
};

// The colour adapter's character generator, written out from its ROM.
const CgaGlyph kCgaGlyphs[] = {
    {'A', "A",
     {"..##....", ".####...", "##..##..", "##..##..", "######..", "##..##..", "##..##..",
      "........"}},
    {'g', "g",
     {"........", "........", ".###.##.", "##..##..", "##..##..", ".#####..", "....##..",
      "#####..."}},
    {'0', "0",
     {".#####..", "##...##.", "##..###.", "##.####.", "####.##.", "###..##.", ".#####..",
      "........"}},
    {201, "double corner",
     {"........", "........", "..######", "..##....", "..##.###", "..##.##.", "..##.##.",
      "..##.##."}},
    {177, "medium shade",
     {".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#",
      "#.#.#.#."}},
    {219, "full block",
     {"########", "########", "########", "########", "########", "########", "########",
      "########"}},
};

TEST(Glyphs, AreTheColourAdaptersOwnCharacterSet) {
  for (const CgaGlyph& glyph : kCgaGlyphs) {
    SCOPED_TRACE(glyph.name);
    EXPECT_EQ(rowsOf(glyph.code), glyph.rows);
  }
}

TEST(Glyphs, BlankCodesAndEveryOtherCodeHasInk) {
  for (int code = 0; code < 256; ++code) {
    const bool blank = code == 0 || code == 32 || code == 255;
    int ink = 0;
    for (int row = 0; row < kGlyphSize; ++row) {
      ink += glyphRow(static_cast<std::uint8_t>(code), row);
    }
    EXPECT_EQ(ink == 0, blank) << "code " << code;
  }
}

// What keeps rows of capitals apart on the menus: nothing of a capital or a digit reaches
// the bottom row of its cell.
TEST(Glyphs, CapitalsAndDigitsLeaveTheirBottomRowBlank) {
  for (const char* set : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789"}) {
    for (const char* c = set; *c != '\0'; ++c) {
      EXPECT_EQ(glyphRow(static_cast<std::uint8_t>(*c), 7), 0) << *c;
    }
  }
}

}  // namespace
}  // namespace rivuk
