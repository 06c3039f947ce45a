/*
 * Decodes a PNG into packed RGB and encodes one back through libpng's simplified interface, where
 * a failed call returns zero and leaves its reason in the image's message. Reading checks the size
 * between the header and the pixels; writing hands finished bytes to writeOutputFile.
 */
#include "tools/picture/png_file.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "tools/picture/output_file.h"

namespace rivuk::picture {

std::optional<RgbImage> readPng(const std::string& path, Rgb background, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    if (error) *error = image.message;
    return std::nullopt;
  }
  // The header alone says how large the picture is: one too large is refused before any of
  // it is decoded.
  if (static_cast<std::uint64_t>(image.width) * image.height > kMostPixels) {
    if (error) {
      *error = std::to_string(image.width) + " x " + std::to_string(image.height) +
               " pixels is larger than a picture may be, " + std::to_string(kMostPixels) +
               " pixels (" + std::to_string(kMostSide) + " x " + std::to_string(kMostSide) + ")";
    }
    // The header read left libpng holding resources, which finish_read would otherwise release.
    png_image_free(&image);
    return std::nullopt;
  }
  // Must be set before PNG_IMAGE_SIZE, which depends on it; 320 x 200 then takes 192000 bytes.
  image.format = PNG_FORMAT_RGB;
  RgbImage out;
  // The pixel limit also bounds each side to 67108864, so the casts to int fit.
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  png_color back{background.r, background.g, background.b};
  // A row stride of 0 means rows without padding, as RgbImage::at expects.
  if (!png_image_finish_read(&image, &back, out.rgb.data(), 0, nullptr)) {
    if (error) *error = image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

bool writePng(const std::string& path, const RgbImage& image, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  // Made in memory first: the file is written only once the PNG is whole, and never removed.
  png_alloc_size_t size = 0;
  // With no buffer, this call only works out the size needed.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgb.data(), 0, nullptr)) {
    if (error) *error = png.message;
    return false;
  }
  std::vector<std::uint8_t> bytes(size);
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgb.data(), 0, nullptr)) {
    if (error) *error = png.message;
    return false;
  }
  // The second call sets size to the bytes actually written.
  bytes.resize(size);
  return writeOutputFile(path, bytes, error);
}

}  // namespace rivuk::picture
