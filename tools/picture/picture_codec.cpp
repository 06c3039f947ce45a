/*
 * Turns RGB pictures into the screen's packed two-bit frame buffer and back. Towards the screen
 * the order is scaleToScreen, reduceToPalette, packFrameBuffer, with one byte of value 0-3 per
 * pixel, row by row, between the last two; on the way back unpackFrameBuffer's values index the
 * palette. The functions share no state. The reduction loses colour, so a picture survives the
 * round trip unchanged only if it is already 320 x 200 and in palette colours.
 */
#include "tools/picture/picture_codec.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/display_rules.h"

namespace rivuk::picture {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Rounds before clamping, so 127.6 gives 128, and clamps before the cast, which would otherwise
// wrap 256 to 0.
std::uint8_t clampByte(float v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

std::optional<Rgb> parseRgb(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  // Exactly six digits must remain once a single '#' is gone, so "#FFF" and an empty text are
  // refused.
  if (text.size() != 6) return std::nullopt;
  std::array<std::uint8_t, 3> parts{};
  for (std::size_t i = 0; i < 3; ++i) {
    const int high = hexDigit(text[2 * i]);
    const int low = hexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // The first digit is the high one: "AA" gives 10 * 16 + 10 = 170.
    parts[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return Rgb{parts[0], parts[1], parts[2]};
}

Rgb RgbImage::at(int x, int y) const {
  // Widened before multiplying, so a large picture cannot overflow int. In a picture 320 wide, (5,
  // 2) starts at byte 3 * (2 * 320 + 5) = 1935. The caller keeps x and y within the picture.
  const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x));
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

void RgbImage::set(int x, int y, Rgb c) {
  const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x));
  rgb[i] = c.r;
  rgb[i + 1] = c.g;
  rgb[i + 2] = c.b;
}

RgbImage scaleByArea(const RgbImage& image, int width, int height) {
  RgbImage out{width, height,
               std::vector<std::uint8_t>(3 * static_cast<std::size_t>(width) *
                                         static_cast<std::size_t>(height))};
  // Source pixels per target pixel. The axes are independent, so proportions are not kept.
  const double sx = static_cast<double>(image.width) / width;
  const double sy = static_cast<double>(image.height) / height;
  for (int y = 0; y < height; ++y) {
    const double y0 = y * sy, y1 = (y + 1) * sy;
    // The end is exclusive; min stops a rounding error in y1 from reaching past the last source
    // row.
    const int lastRow = std::min(image.height, static_cast<int>(std::ceil(y1)));
    for (int x = 0; x < width; ++x) {
      const double x0 = x * sx, x1 = (x + 1) * sx;
      const int lastColumn = std::min(image.width, static_cast<int>(std::ceil(x1)));
      double sum[3] = {0, 0, 0};
      double weight = 0;
      // Every source pixel that the target pixel's area touches, weighted by the overlap.
      for (int v = static_cast<int>(y0); v < lastRow; ++v) {
        const double wy = std::min<double>(v + 1, y1) - std::max<double>(v, y0);
        for (int u = static_cast<int>(x0); u < lastColumn; ++u) {
          // Going from 3 columns to 2, sx is 1.5: target 0 covers 0 to 1.5, taking column 0 with
          // weight 1 and column 1 with weight 0.5.
          const double w = wy * (std::min<double>(u + 1, x1) - std::max<double>(u, x0));
          if (w <= 0) continue;
          const Rgb c = image.at(u, v);
          sum[0] += w * c.r;
          sum[1] += w * c.g;
          sum[2] += w * c.b;
          weight += w;
        }
      }
      // An empty source adds no weight, and the pixel then stays black, as `out` was zeroed.
      if (weight > 0) {
        out.set(x, y, {clampByte(static_cast<float>(sum[0] / weight)),
                       clampByte(static_cast<float>(sum[1] / weight)),
                       clampByte(static_cast<float>(sum[2] / weight))});
      }
    }
  }
  return out;
}

RgbImage scaleToScreen(const RgbImage& image) {
  if (image.width == kWidth && image.height == kHeight) return image;
  return scaleByArea(image, kWidth, kHeight);
}

std::vector<std::uint8_t> reduceToPalette(const RgbImage& image, const Palette& palette,
                                          bool dither) {
  // Takes floats because diffused error can push a channel outside 0-255. On a tie the lower
  // palette index wins, since only a strictly smaller distance replaces the best.
  const auto nearest = [&](float r, float g, float b) {
    int best = 0;
    float best_distance = 0;
    for (int i = 0; i < 4; ++i) {
      const Rgb& p = palette.colours[static_cast<std::size_t>(i)];
      // Weighted for the eye: green counts most, blue least.
      const float dr = r - p.r, dg = g - p.g, db = b - p.b;
      const float distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
      if (i == 0 || distance < best_distance) {
        best = i;
        best_distance = distance;
      }
    }
    return best;
  };
  const std::size_t w = static_cast<std::size_t>(image.width);
  const std::size_t h = static_cast<std::size_t>(image.height);
  // A float copy keeps the fractions of the diffused error and leaves the caller's image
  // untouched.
  std::vector<float> work(image.rgb.begin(), image.rgb.end());
  std::vector<std::uint8_t> values(w * h);
  for (std::size_t y = 0; y < h; ++y) {
    for (std::size_t x = 0; x < w; ++x) {
      float* px = &work[3 * (y * w + x)];
      const int v = nearest(px[0], px[1], px[2]);
      values[y * w + x] = static_cast<std::uint8_t>(v);
      if (!dither) continue;
      const Rgb& p = palette.colours[static_cast<std::size_t>(v)];
      const float error[3] = {px[0] - p.r, px[1] - p.g, px[2] - p.b};
      // Passes error only to pixels the scan has yet to visit, so the row-by-row, left-to-right
      // order matters. An error of 32 gives 14 to the right and 6, 10 and 2 below; shares that
      // fall outside the picture are dropped.
      const auto spread = [&](std::size_t tx, std::size_t ty, float share) {
        if (tx >= w || ty >= h) return;
        float* t = &work[3 * (ty * w + tx)];
        for (int k = 0; k < 3; ++k) t[k] += error[k] * share;
      };
      spread(x + 1, y, 7.0f / 16);
      if (x > 0) spread(x - 1, y + 1, 3.0f / 16);
      spread(x, y + 1, 5.0f / 16);
      spread(x + 1, y + 1, 1.0f / 16);
    }
  }
  return values;
}

// Needs at least 320 * 200 = 64000 values. The frame must start zeroed because pixels sharing a
// byte are ORed in, and the mask keeps a value above 3 out of its neighbours' bits.
FrameBuffer packFrameBuffer(std::span<const std::uint8_t> values) {
  FrameBuffer frame{};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const auto v = values[static_cast<std::size_t>(y * kWidth + x)] & 3;
      frame[frameBufferOffset(x, y)] |= static_cast<std::uint8_t>(v << frameBufferShift(x));
    }
  }
  return frame;
}

// Uses the same offset and shift as packFrameBuffer, so the two must change together. The mask
// bounds each value to 0-3, which lets frameBufferToImage index the four colours unchecked.
std::vector<std::uint8_t> unpackFrameBuffer(std::span<const std::uint8_t, kFrameBufferSize> frame) {
  std::vector<std::uint8_t> values(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      values[static_cast<std::size_t>(y * kWidth + x)] =
          static_cast<std::uint8_t>((frame[frameBufferOffset(x, y)] >> frameBufferShift(x)) & 3);
    }
  }
  return values;
}

// Scaling has to precede the reduction: averaging afterwards would blend palette values into
// meaningless ones.
FrameBuffer imageToFrameBuffer(const RgbImage& image, const Palette& palette, bool dither) {
  return packFrameBuffer(reduceToPalette(scaleToScreen(image), palette, dither));
}

RgbImage frameBufferToImage(std::span<const std::uint8_t, kFrameBufferSize> frame,
                            const Palette& palette) {
  const std::vector<std::uint8_t> values = unpackFrameBuffer(frame);
  RgbImage image{kWidth, kHeight, std::vector<std::uint8_t>(3 * kWidth * kHeight)};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      image.set(x, y, palette.colours[values[static_cast<std::size_t>(y * kWidth + x)]]);
    }
  }
  return image;
}

}  // namespace rivuk::picture
