#pragma once
// Code page 437 and Unicode: the glyph of every code, so that a terminal shows each code of
// the text screen as the PC did (the graphic symbols of the control codes, the accented
// letters, box drawing, blocks, the Greek and mathematical signs), and the code of each
// character a host keyboard types, where the code page has it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rivuk {

// Unicode code point of the glyph of each code. Codes 0, 32 and 255 all show as a blank.
extern const std::array<char32_t, 256> kCp437Glyphs;

inline char32_t glyphFor(std::uint8_t code) { return kCp437Glyphs[code]; }

// The code of a character typed on the host keyboard: printable ASCII as itself, the house
// as 127, the accented letters, symbols, Greek letters and line drawings of codes 128-254 as
// theirs, and the no-break space as 255. Control characters, the symbols the PC showed for
// control codes, and anything code page 437 lacks give nullopt.
std::optional<std::uint8_t> cp437ForTyped(char32_t character);

// Console output (code page 437 codes, CR and LF) as UTF-8 text of its own, to be written where
// it stays once the display has gone: the glyphs of its codes, each line end (CR LF, or a
// lone CR or LF) as `lineEnd`, none before the text and one after it.
std::string consoleTextUtf8(std::string_view bytes, std::string_view lineEnd);

}  // namespace rivuk
