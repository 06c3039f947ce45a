#include "packaging/icon/fish_icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace rivuk::icon {
namespace {

using picture::Rgb;
using picture::RgbImage;

// The graphics screen's other three colours.
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
constexpr Rgb kCyan{0x55, 0xFF, 0xFF};
constexpr Rgb kMagenta{0xFF, 0x55, 0xFF};

struct Point {
  double x, y;  // in the unit square, y down
};

// The fish, facing right: shapes drawn in this order, each over the ones before.
constexpr std::array<Point, 5> kTail{
    {{0.30, 0.50}, {0.07, 0.28}, {0.15, 0.55}, {0.07, 0.82}, {0.30, 0.62}}};
constexpr std::array<Point, 5> kSail{
    {{0.27, 0.52}, {0.33, 0.14}, {0.46, 0.12}, {0.62, 0.24}, {0.74, 0.52}}};
constexpr Point kBodyCentre{0.52, 0.56};
constexpr double kBodyHalfLength = 0.29;
constexpr double kBodyHalfHeight = 0.15;
constexpr double kBellyFrom = 0.60;  // below this the body is light cyan
constexpr Point kEye{0.72, 0.52};    // drawn from 22 pixels up
constexpr int kEyeFrom = 22;
constexpr std::array<Point, 2> kBill{{{0.79, 0.55}, {0.98, 0.50}}};

bool inPolygon(std::span<const Point> polygon, Point p) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point a = polygon[i], b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

bool inBody(Point p) {
  const double dx = (p.x - kBodyCentre.x) / kBodyHalfLength;
  const double dy = (p.y - kBodyCentre.y) / kBodyHalfHeight;
  return dx * dx + dy * dy <= 1.0;
}

// One pixel wide wherever the bill runs, whatever the size.
void drawBill(RgbImage& icon) {
  const int size = icon.width;
  const double x0 = kBill[0].x * size, y0 = kBill[0].y * size;
  const double x1 = kBill[1].x * size, y1 = kBill[1].y * size;
  const int steps =
      std::max(1, static_cast<int>(std::ceil(std::max(std::abs(x1 - x0), std::abs(y1 - y0)))));
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const int x = static_cast<int>(x0 + (x1 - x0) * t);
    const int y = static_cast<int>(y0 + (y1 - y0) * t);
    if (x >= 0 && x < size && y >= 0 && y < size) icon.set(x, y, kWhite);
  }
}

}  // namespace

RgbImage fishIcon(int size, Rgb background) {
  RgbImage icon{size, size, {}};
  icon.rgb.reserve(3 * static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Each pixel takes the colour of the shape its centre lies in.
      const Point p{(x + 0.5) / size, (y + 0.5) / size};
      Rgb colour = background;
      if (inPolygon(kTail, p)) colour = kCyan;
      if (inPolygon(kSail, p)) colour = kMagenta;
      if (inBody(p)) colour = p.y >= kBellyFrom ? kCyan : kWhite;
      icon.rgb.insert(icon.rgb.end(), {colour.r, colour.g, colour.b});
    }
  }
  drawBill(icon);
  if (size >= kEyeFrom) {
    icon.set(static_cast<int>(kEye.x * size), static_cast<int>(kEye.y * size), background);
  }
  return icon;
}

}  // namespace rivuk::icon
