#pragma once
// The sixteen colours of the colour display as 24-bit RGB values (0xRRGGBB), in the display's
// own numbering: 0 black, 1 blue, 2 green, 3 cyan, ... 6 brown, 7 light grey, 8-15 the bright
// forms of 0-7.

#include <array>
#include <cstdint>

namespace rivuk {

inline constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The RGB value of colour `color`; only its low four bits count.
constexpr std::uint32_t paletteRgb(int color) {
  return kPalette[static_cast<std::size_t>(color & 15)];
}

// The colours of the graphics screen's pixel values 1-3: light cyan, light magenta and
// bright white. Value 0 shows the background colour.
inline constexpr std::array<int, 3> kGraphicsValueColors = {11, 13, 15};

}  // namespace rivuk
