#pragma once
// Code page 437 glyphs as Unicode, so that a terminal shows every code of the text screen as
// the PC did: the graphic symbols of the control codes, the accented letters, box drawing,
// blocks and the Greek and mathematical signs.

#include <array>
#include <cstdint>
#include <optional>

namespace rivuk {

// Unicode code point of the glyph of each code. Codes 0, 32 and 255 all show as a blank.
extern const std::array<char32_t, 256> kCp437Glyphs;

inline char32_t glyphFor(std::uint8_t code) { return kCp437Glyphs[code]; }

// The code whose glyph is this code point (typed characters such as é come in this way);
// nullopt when code page 437 has no such glyph. Blanks and control characters give nullopt.
std::optional<std::uint8_t> codeForGlyph(char32_t glyph);

}  // namespace rivuk
