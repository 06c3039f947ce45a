#pragma once
// The title picture's two forms: a PNG an artist can look at and edit, and the graphics
// screen's frame buffer (320 x 200, two bits a pixel, interlaced) that a memory-image file
// holds. Converting between them reduces colours to the four the screen shows.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/display_rules.h"

namespace rivuk::picture {

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 200;
inline constexpr std::size_t kFrameBufferSize = 2 * kFrameBufferBankSize;
using FrameBuffer = std::array<std::uint8_t, kFrameBufferSize>;

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One of the display's sixteen colours as RGB.
constexpr Rgb colourRgb(int color) {
  const std::uint32_t rgb = paletteRgb(color);
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
          static_cast<std::uint8_t>(rgb)};
}

// The colours of pixel values 0-3: the background (blue unless chosen otherwise), light
// cyan, light magenta, bright white.
struct Palette {
  static constexpr int kBlue = 1;
  std::array<Rgb, 4> colours{
      colourRgb(graphicsValueColor(kBlue, 0)), colourRgb(graphicsValueColor(kBlue, 1)),
      colourRgb(graphicsValueColor(kBlue, 2)), colourRgb(graphicsValueColor(kBlue, 3))};
};

// Parses "0000AA" or "#0000AA".
std::optional<Rgb> parseRgb(std::string_view text);

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // row-major, three bytes a pixel

  Rgb at(int x, int y) const;
  void set(int x, int y, Rgb c);
};

// An image scaled to width x height, each new pixel the mean of the area it covers.
RgbImage scaleByArea(const RgbImage& image, int width, int height);
// An image of any size scaled that way to 320 x 200.
RgbImage scaleToScreen(const RgbImage& image);

// Pixel values 0-3 of a 320 x 200 image: the nearest palette colour of each pixel, or with
// `dither` the colours spread by error diffusion (Floyd-Steinberg).
std::vector<std::uint8_t> reduceToPalette(const RgbImage& image, const Palette& palette,
                                          bool dither);

// 320 x 200 pixel values into the interlaced frame buffer, and back.
FrameBuffer packFrameBuffer(std::span<const std::uint8_t> values);
std::vector<std::uint8_t> unpackFrameBuffer(std::span<const std::uint8_t, kFrameBufferSize> frame);

// The whole conversions.
FrameBuffer imageToFrameBuffer(const RgbImage& image, const Palette& palette, bool dither);
RgbImage frameBufferToImage(std::span<const std::uint8_t, kFrameBufferSize> frame,
                            const Palette& palette);

}  // namespace rivuk::picture
