#pragma once
// The title picture at full resolution in terminals that take sixel graphics: the picture,
// scaled to the terminal's pixels, is sent as one sixel image, whose palette holds the
// colours it uses and whose rows go in bands of six.

#include <cstdint>
#include <span>
#include <string>

namespace rivuk {

// The size of one terminal cell in pixels; zero where the terminal does not say.
struct CellPixels {
  int width = 0;
  int height = 0;
  bool known() const { return width > 0 && height > 0; }
  friend bool operator==(const CellPixels&, const CellPixels&) = default;
};

// The cell size from the window size in pixels and in cells, as TIOCGWINSZ gives them;
// unknown where either is zero or a cell would be larger than any font.
CellPixels cellPixelsFrom(int pixelsAcross, int pixelsDown, int columns, int rows);

// The largest number of colours an image may use: the colour registers a terminal is sure
// to have.
inline constexpr std::size_t kSixelColorLimit = 256;

// A pixel left unset: the terminal keeps what it shows there.
inline constexpr std::uint32_t kSixelClear = 0xFF000000;

// A sixel image of the pixels (0xRRGGBB or kSixelClear, `width` x `height`): a device
// control string with square pixels whose unset pixels keep what is beneath, the size in its
// raster attributes, one colour register per colour used (in the order the colours first
// appear), and the pixels in bands of six rows, each colour's sixels in a band drawn after
// a "$" and each band ended by a "-" except the last, so that the image ends on its own
// bottom row. Runs of four or more use "!n". Empty where the pixels use more than
// kSixelColorLimit colours or the image is empty.
std::string sixelImage(std::span<const std::uint32_t> pixels, int width, int height);

}  // namespace rivuk
