#include "platform/render/picture_fit.h"

#include <algorithm>
#include <array>

namespace rivuk {
namespace {

constexpr int kBlendSteps = 16;

// One screen column as the picture columns it mixes, with their weights in 1/kBlendSteps.
struct ColumnMix {
  std::array<int, 2> source{};
  std::array<int, 2> weight{};
  int count = 0;
};

// Screen column `x` of `width` covers the picture from x * pictureWidth / width to
// (x + 1) * pictureWidth / width; in units of 1/width of a picture column that is
// [x * pictureWidth, (x + 1) * pictureWidth). Mixing the columns it covers by how much of it
// each covers is what shrinking whole-pixel columns smoothly gives.
ColumnMix mixFor(int x, int pictureWidth, int width) {
  const long long total = pictureWidth;
  const long long from = x * total;
  const long long to = from + total;
  const long long columnSpan = width;
  ColumnMix mix;
  const int first = static_cast<int>(from / columnSpan);
  const int last = static_cast<int>(std::min<long long>((to - 1) / columnSpan, pictureWidth - 1));
  if (last - first != 1) {
    // Within one column, or (a screen narrower than the picture) across several: the one
    // holding the centre.
    mix.source[0] =
        static_cast<int>(std::min<long long>((from + to) / 2 / columnSpan, pictureWidth - 1));
    mix.weight[0] = kBlendSteps;
    mix.count = 1;
    return mix;
  }
  const long long split = last * columnSpan;
  const int second =
      static_cast<int>(((to - split) * kBlendSteps * 2 + total) / (2 * total));  // rounded
  mix.count = second == 0 || second == kBlendSteps ? 1 : 2;
  mix.source = {second == kBlendSteps ? last : first, last};
  mix.weight = {mix.count == 1 ? kBlendSteps : kBlendSteps - second, second};
  return mix;
}

std::uint32_t blend(std::uint32_t a, std::uint32_t b, int weightB) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    const int c = (ca * (kBlendSteps - weightB) + cb * weightB + kBlendSteps / 2) / kBlendSteps;
    out |= static_cast<std::uint32_t>(c) << shift;
  }
  return out;
}

}  // namespace

int fourByThreeWidth(int height) { return (height * 4 + 1) / 3; }

PixelRect largestFourByThree(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  int h = height;
  int w = fourByThreeWidth(h);
  if (w > width) {
    w = width;
    h = std::min(height, (width * 3 + 2) / 4);
  }
  return {(width - w) / 2, (height - h) / 2, w, h};
}

PixelRect boundingRect(const PixelRect& a, const PixelRect& b) {
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  return {left, top, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top};
}

bool columnsDivideEvenly(int pictureWidth, int screenWidth) {
  return pictureWidth > 0 && screenWidth % pictureWidth == 0;
}

int columnUpscale(int pictureWidth, int screenWidth) {
  if (pictureWidth <= 0) return 1;
  return std::max(1, (screenWidth + pictureWidth - 1) / pictureWidth);
}

Frame scalePicture(const Frame& picture, int width, int height) {
  if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0) return {};
  Frame out(width, height);
  std::vector<ColumnMix> columns(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    columns[static_cast<std::size_t>(x)] = mixFor(x, picture.width, width);
  }
  for (int y = 0; y < height; ++y) {
    const int sy = static_cast<int>((2LL * y + 1) * picture.height / (2LL * height));
    for (int x = 0; x < width; ++x) {
      const ColumnMix& mix = columns[static_cast<std::size_t>(x)];
      const std::uint32_t first = picture.at(mix.source[0], sy);
      out.at(x, y) =
          mix.count == 1 ? first : blend(first, picture.at(mix.source[1], sy), mix.weight[1]);
    }
  }
  return out;
}

std::optional<GridPress> gridCellIn(const PixelRect& picture, int x, int y) {
  constexpr int kGridRows = 25;
  constexpr int kGridColumns = 40;
  const PixelRect& p = picture;
  if (p.width <= 0 || p.height <= 0) return std::nullopt;
  if (x < p.x || x >= p.right() || y < p.y || y >= p.bottom()) return std::nullopt;
  return GridPress{(y - p.y) * kGridRows / p.height + 1, (x - p.x) * kGridColumns / p.width + 1};
}

}  // namespace rivuk
