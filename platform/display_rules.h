#pragma once
// The colour display's rules, written once for every part that shows or stores what it shows:
// the sixteen colours as RGB, the graphics screen's four colours, the blink attribute with its
// period and phase, and where a pixel lives in the interlaced frame buffer.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace rivuk {

// --- Colours --------------------------------------------------------------------------------

// The sixteen colours as 24-bit RGB values (0xRRGGBB), in the display's own numbering:
// 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8-15 the bright
// forms of 0-7.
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

// The colour number of graphics pixel value `value` (0-3) on background `background`.
constexpr int graphicsValueColor(int background, int value) {
  value &= 3;
  return value == 0 ? background & 15 : kGraphicsValueColors[static_cast<std::size_t>(value - 1)];
}

// --- Blink ----------------------------------------------------------------------------------

// Bit 7 of a text cell's attribute makes the cell blink (foreground bits 0-3, background
// bits 4-6).
inline constexpr std::uint8_t kBlinkBit = 0x80;

constexpr bool blinks(std::uint8_t attribute) { return (attribute & kBlinkBit) != 0; }

// Blinking cells show their glyph in the on phase and only their background in the off phase.
enum class BlinkPhase : std::uint8_t { On, Off };

// The blink toggles every 8 frames of a 60 Hz display, so a full on-off cycle takes about
// 267 ms (3.75 Hz). It starts in the on phase when the display starts.
inline constexpr std::chrono::nanoseconds kBlinkHalfPeriod{400'000'000 / 3};

// The blink phase a given time after the display started.
constexpr BlinkPhase blinkPhaseAt(std::chrono::nanoseconds sinceStart) {
  return (sinceStart / kBlinkHalfPeriod) % 2 == 0 ? BlinkPhase::On : BlinkPhase::Off;
}

// The time of the next toggle after `sinceStart`.
constexpr std::chrono::nanoseconds nextBlinkToggle(std::chrono::nanoseconds sinceStart) {
  return (sinceStart / kBlinkHalfPeriod + 1) * kBlinkHalfPeriod;
}

// --- The graphics screen's frame buffer -----------------------------------------------------

// 320 x 200 pixels of two bits, four to a byte with the leftmost in the top bits, 80 bytes a
// row. The even rows fill the first bank of 8192 bytes and the odd rows the second, each bank
// using 100 rows (8000 bytes) and leaving the rest unshown.
inline constexpr int kFrameBufferRowBytes = 80;
inline constexpr int kFrameBufferBankSize = 8192;
inline constexpr int kFrameBufferBankUsed = 100 * kFrameBufferRowBytes;

// The byte that holds pixel (x, y), 0-based.
constexpr std::size_t frameBufferOffset(int x, int y) {
  return static_cast<std::size_t>(kFrameBufferBankSize * (y % 2) + kFrameBufferRowBytes * (y / 2) +
                                  x / 4);
}

// How far the pixel at column x is shifted up within its byte.
constexpr int frameBufferShift(int x) { return 6 - 2 * (x % 4); }

}  // namespace rivuk
