/*
 * Builds the square icon from the title picture and turns an icon into C++ source.
 * loadTitlePicture loads the file into an in-memory display and converts its frame buffer to an
 * image, titleIcon scales that image onto a background square, and iconAsSource writes the pixels
 * out as a byte array. A failed load comes back as a message prefixed with the path.
 */
#include "packaging/icon/title_icon.h"

#include <algorithm>
#include <cmath>

#include "console/failure_report.h"
#include "console/file_failure.h"
#include "console/graphics_screen.h"
#include "console/memory_image.h"
#include "platform/display_state.h"
#include "platform/host/folder_files.h"

namespace rivuk::icon {

using picture::Rgb;
using picture::RgbImage;

RgbImage titleIcon(const RgbImage& picture, int size, Rgb background) {
  const int height = std::max(1, static_cast<int>(std::lround(size * 3.0 / 4.0)));
  const RgbImage scaled = picture::scaleByArea(picture, size, height);
  RgbImage icon{size, size, {}};
  icon.rgb.reserve(3 * static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int i = 0; i < size * size; ++i) {
    icon.rgb.insert(icon.rgb.end(), {background.r, background.g, background.b});
  }
  // Size 48 gives height 36 and top 6; size 51 gives 38 and 6, the odd row going below.
  const int top = (size - height) / 2;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < size; ++x) icon.set(x, top + y, scaled.at(x, y));
  }
  return icon;
}

std::optional<RgbImage> loadTitlePicture(const std::string& path, std::string& error) {
  const OpenedFile file = openRegularFile(path);
  if (!file.isOpen()) {
    error = path + ": " + std::string(failureMessage(openFailure(file.error_number)));
    return std::nullopt;
  }
  // The screen is built on this display, so the display must be declared first and outlive it.
  DisplayState display;
  GraphicsScreen screen(display);
  if (const auto failure = loadMemoryImage(*file.source, screen)) {
    error = path + ": " + std::string(failureMessage(*failure));
    return std::nullopt;
  }
  return picture::frameBufferToImage(display.frameBuffer, picture::Palette{});
}

std::string iconAsSource(const RgbImage& icon) {
  std::string text = "// Made by rivuk-make-icon from the title picture.\n";
  text += "constexpr int kIconSize = " + std::to_string(icon.width) + ";\n";
  text += "constexpr unsigned char kIconRgb[] = {";
  for (std::size_t i = 0; i < icon.rgb.size(); ++i) {
    // 24 values make eight pixels a line; the break at 0 starts the data below the brace.
    text += (i % 24 == 0) ? "\n   " : "";
    // Appended piece by piece: GCC 12 at -O3 takes " " + std::string for an overlapping copy
    // (a false -Wrestrict).
    text += ' ';
    text += std::to_string(icon.rgb[i]);
    text += ',';
  }
  text += "\n};\n";
  return text;
}

}  // namespace rivuk::icon
