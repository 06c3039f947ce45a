#pragma once
// The title picture as a PNG an artist can look at and edit, read and written through libpng.

#include <cstdint>
#include <optional>
#include <string>

#include "tools/picture/picture_codec.h"

namespace rivuk::picture {

// The largest picture readPng takes, by its pixel count: 8192 x 8192, far more than the
// screen's 320 x 200 needs and a photograph has, and still a few hundred megabytes decoded.
inline constexpr std::uint64_t kMostSide = 8192;
inline constexpr std::uint64_t kMostPixels = kMostSide * kMostSide;

// PNG files of any colour type; transparency is laid over `background`. A picture of more than
// kMostPixels pixels is refused from its header, before it is decoded.
std::optional<RgbImage> readPng(const std::string& path, Rgb background, std::string* error);
// Writes the PNG as writeOutputFile does: a failed write removes nothing it did not create.
bool writePng(const std::string& path, const RgbImage& image, std::string* error);

}  // namespace rivuk::picture
