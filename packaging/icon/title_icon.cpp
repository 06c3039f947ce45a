#include "packaging/icon/title_icon.h"

#include <algorithm>
#include <cmath>

#include "console/failure_report.h"
#include "console/file_failure.h"
#include "console/graphics_screen.h"
#include "console/input_file.h"
#include "console/memory_image.h"
#include "platform/display_state.h"

namespace rivuk::icon {

using picture::Rgb;
using picture::RgbImage;

namespace {

// The share of source pixel `u` that the span [from, to) covers.
double overlap(int u, double from, double to) {
  return std::min<double>(u + 1, to) - std::max<double>(u, from);
}

std::uint8_t roundedByte(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

Rgb averageOver(const RgbImage& image, double x0, double x1, double y0, double y1) {
  double sum[3] = {0, 0, 0};
  double weight = 0;
  const int lastRow = std::min(image.height, static_cast<int>(std::ceil(y1)));
  const int lastColumn = std::min(image.width, static_cast<int>(std::ceil(x1)));
  for (int v = static_cast<int>(y0); v < lastRow; ++v) {
    const double wy = overlap(v, y0, y1);
    for (int u = static_cast<int>(x0); u < lastColumn; ++u) {
      const double w = wy * overlap(u, x0, x1);
      if (w <= 0) continue;
      const Rgb c = image.at(u, v);
      sum[0] += w * c.r;
      sum[1] += w * c.g;
      sum[2] += w * c.b;
      weight += w;
    }
  }
  if (weight <= 0) return {};
  return {roundedByte(sum[0] / weight), roundedByte(sum[1] / weight), roundedByte(sum[2] / weight)};
}

}  // namespace

RgbImage scaleByArea(const RgbImage& image, int width, int height) {
  RgbImage out{width, height,
               std::vector<std::uint8_t>(3 * static_cast<std::size_t>(width) *
                                         static_cast<std::size_t>(height))};
  const double sx = static_cast<double>(image.width) / width;
  const double sy = static_cast<double>(image.height) / height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      out.set(x, y, averageOver(image, x * sx, (x + 1) * sx, y * sy, (y + 1) * sy));
    }
  }
  return out;
}

RgbImage titleIcon(const RgbImage& picture, int size, Rgb background) {
  const int height = std::max(1, static_cast<int>(std::lround(size * 3.0 / 4.0)));
  const RgbImage scaled = scaleByArea(picture, size, height);
  RgbImage icon{size, size, {}};
  icon.rgb.reserve(3 * static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int i = 0; i < size * size; ++i) {
    icon.rgb.insert(icon.rgb.end(), {background.r, background.g, background.b});
  }
  const int top = (size - height) / 2;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < size; ++x) icon.set(x, top + y, scaled.at(x, y));
  }
  return icon;
}

std::optional<RgbImage> loadTitlePicture(const std::string& path, std::string& error) {
  InputFile file(path.c_str());
  if (!file.isOpen()) {
    error = path + ": " + std::string(failureMessage(openFailure(file.openError())));
    return std::nullopt;
  }
  DisplayState display;
  GraphicsScreen screen(display);
  if (const auto failure = loadMemoryImage(file, screen)) {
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
    text += (i % 24 == 0) ? "\n   " : "";
    text += " " + std::to_string(icon.rgb[i]) + ",";
  }
  text += "\n};\n";
  return text;
}

}  // namespace rivuk::icon
