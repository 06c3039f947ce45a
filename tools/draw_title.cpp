// rivuk-draw-title: draws the guide's title picture, 320 x 200 in the graphics screen's four
// colours, and writes it as a PNG (data/sprttitl.png). rivuk-picture turns that PNG into the
// memory-image file the guide shows, data/SPRTTITL.PIC.
//
//   rivuk-draw-title OUT.png
//
// The picture: the guide's name, what it is, a sailfish leaping from the sea, and the
// invitation to press a key. Pixels on the display are 1.2 times taller than wide, so shapes
// are drawn in display units (y times 1.2) to look round where they should.

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "platform/render/font8x8.h"
#include "tools/picture/picture_codec.h"
#include "tools/picture/png_file.h"

namespace {

using namespace rivuk::picture;

enum Value : std::uint8_t { kBlue = 0, kCyan = 1, kMagenta = 2, kWhite = 3 };

constexpr double kAspect = 1.2;  // display height of a pixel over its width
constexpr double kPi = 3.14159265358979323846;

struct Point {
  double x, y;
};

class Canvas {
 public:
  Canvas() : values_(kWidth * kHeight, kBlue) {}

  void set(int x, int y, std::uint8_t v) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) values_[index(x, y)] = v;
  }
  std::uint8_t at(int x, int y) const {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return kBlue;
    return values_[index(x, y)];
  }
  const std::vector<std::uint8_t>& values() const { return values_; }

  // Text in the display's 8 x 8 glyphs, each glyph pixel drawn as a block of sx by sy pixels.
  void text(int x, int y, std::string_view s, std::uint8_t v, int sx = 1, int sy = 1) {
    for (const char c : s) {
      const auto code = static_cast<std::uint8_t>(c);
      for (int row = 0; row < rivuk::kGlyphSize; ++row) {
        const std::uint8_t bits = rivuk::glyphRow(code, row);
        for (int col = 0; col < rivuk::kGlyphSize; ++col) {
          if ((bits & (0x80 >> col)) == 0) continue;
          for (int dy = 0; dy < sy; ++dy) {
            for (int dx = 0; dx < sx; ++dx) set(x + col * sx + dx, y + row * sy + dy, v);
          }
        }
      }
      x += 8 * sx;
    }
  }
  static int textWidth(std::string_view s, int sx = 1) { return static_cast<int>(s.size()) * 8 * sx; }
  void centredText(int y, std::string_view s, std::uint8_t v, int sx = 1, int sy = 1) {
    text((kWidth - textWidth(s, sx)) / 2, y, s, v, sx, sy);
  }

 private:
  static std::size_t index(int x, int y) { return static_cast<std::size_t>(y * kWidth + x); }
  std::vector<std::uint8_t> values_;
};

bool insidePolygon(Point p, const std::vector<Point>& poly) {
  bool inside = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

// The sailfish, in its own frame: u runs from tail (negative) to bill (positive), v downwards
// from the body's middle line; one unit is one pixel width on the display.
struct Sailfish {
  Point centre{168, 118 * kAspect};
  double angle = -22 * kPi / 180;  // nose up, leaping
  double length = 62;              // half the body's length
  double depth = 16;               // half the body's depth

  Point local(int x, int y) const {
    const double dx = x + 0.5 - centre.x;
    const double dy = (y + 0.5) * kAspect - centre.y;
    const double c = std::cos(angle), s = std::sin(angle);
    return {dx * c + dy * s, -dx * s + dy * c};
  }

  // The body: an ellipse, slimmer towards the tail, where it runs into the tail's stalk.
  bool body(Point p) const {
    if (p.x > length || p.x < -0.95 * length) return false;
    const double along = p.x / length;
    const double slim = along < 0 ? 1.0 + 0.35 * along : 1.0;
    const double half = depth * slim * std::sqrt(std::max(0.0, 1.0 - along * along));
    return std::abs(p.y) <= std::max(half, 3.5);
  }
  bool tail(Point p) const {
    const double L = length, D = depth;
    return insidePolygon(p, {{-0.88 * L, -0.25 * D}, {-1.22 * L, -2.1 * D}, {-1.34 * L, -2.0 * D},
                             {-1.12 * L, 0}, {-1.34 * L, 2.0 * D}, {-1.22 * L, 2.1 * D},
                             {-0.88 * L, 0.25 * D}});
  }
  bool sail(Point p) const {
    const double L = length, D = depth;
    return insidePolygon(p, {{0.42 * L, -0.7 * D}, {0.30 * L, -2.9 * D}, {0.05 * L, -3.4 * D},
                             {-0.30 * L, -3.0 * D}, {-0.62 * L, -1.9 * D}, {-0.70 * L, -0.5 * D}});
  }
  bool bill(Point p) const {
    const double L = length;
    return insidePolygon(p, {{0.88 * L, -4}, {1.75 * L, -1.2}, {1.75 * L, -0.2}, {0.88 * L, 3}});
  }
  bool fins(Point p) const {
    const double L = length, D = depth;
    const bool pectoral =
        insidePolygon(p, {{0.45 * L, 0.2 * D}, {0.15 * L, 1.6 * D}, {0.05 * L, 1.5 * D}, {0.30 * L, 0.2 * D}});
    const bool anal =
        insidePolygon(p, {{-0.35 * L, 0.6 * D}, {-0.55 * L, 1.5 * D}, {-0.68 * L, 0.5 * D}});
    return pectoral || anal;
  }
  bool any(Point p) const { return body(p) || tail(p) || sail(p) || bill(p) || fins(p); }

  std::uint8_t colour(Point p) const {
    const double L = length, D = depth;
    // The eye: white ring, blue pupil.
    const Point eye{0.68 * L, -0.18 * D};
    const double e = std::hypot(p.x - eye.x, p.y - eye.y);
    if (e < 1.8) return kBlue;
    if (e < 3.6) return kWhite;
    if (body(p)) {
      // The gill line, the dark back, the silver belly, and the bars along the flank.
      if (std::abs(p.x - 0.52 * L - 0.25 * p.y) < 0.9 && std::abs(p.y) < 0.8 * D) return kBlue;
      if (p.y > 0.25 * D) return kWhite;
      const double bar = std::fmod(p.x + 200.0, 9.0);
      if (p.y > -0.55 * D && p.x < 0.45 * L && p.x > -0.7 * L && bar < 2.2) return kMagenta;
      return kCyan;
    }
    if (sail(p)) {
      // Spines of the sail, and spots between them.
      const double spine = std::fmod(p.x + 200.0, 7.0);
      if (spine < 1.4) return kCyan;
      const double spots = std::fmod(p.y + 200.0, 8.0);
      if (spine > 3.2 && spine < 5.0 && spots < 2.0 && p.y < -1.3 * D) return kWhite;
      return kMagenta;
    }
    if (tail(p) || fins(p)) return kMagenta;
    return kWhite;  // the bill
  }
};

void drawSailfish(Canvas& canvas, const Sailfish& fish, int water_line) {
  std::vector<std::uint8_t> mask(kWidth * kHeight, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Point p = fish.local(x, y);
      if (!fish.any(p)) continue;
      if (y >= water_line) continue;  // the tail still in the water
      mask[static_cast<std::size_t>(y * kWidth + x)] = 1;
      canvas.set(x, y, fish.colour(p));
    }
  }
  // A bright white outline keeps the shape crisp against the blue sky.
  for (int y = 0; y < water_line; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (mask[static_cast<std::size_t>(y * kWidth + x)]) continue;
      const auto masked = [&](int u, int v) {
        return u >= 0 && u < kWidth && v >= 0 && v < kHeight &&
               mask[static_cast<std::size_t>(v * kWidth + u)] != 0;
      };
      if (masked(x - 1, y) || masked(x + 1, y) || masked(x, y - 1) || masked(x, y + 1)) {
        canvas.set(x, y, kWhite);
      }
    }
  }
}

// A repeatable pseudo-random number from 0 to 1 for a pair of integers.
double noise(int a, int b) {
  std::uint32_t h = static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return (h & 0xFFFF) / 65535.0;
}

// The sea: rows of short wave crests, close together and short near the horizon, further
// apart and longer towards the viewer, white near the surface and cyan below.
void drawSea(Canvas& canvas, int water_line, int bottom) {
  for (int x = 0; x < kWidth; ++x) canvas.set(x, water_line, kCyan);
  int row = 0;
  for (double y = water_line + 2; y < bottom - 1; y += 2.0 + row * 0.55, ++row) {
    const int length = 5 + row * 2;
    const int gap = 10 + row * 3;
    int x = static_cast<int>(-noise(row, 7) * (length + gap));
    for (int crest = 0; x < kWidth; ++crest) {
      const std::uint8_t v = row < 3 ? kWhite : (noise(row, crest) < 0.25 ? kWhite : kCyan);
      for (int i = 0; i < length; ++i) {
        // Each crest is a low arch: its ends one pixel lower than its middle.
        const bool end = i < length / 5 || i >= length - length / 5;
        canvas.set(x + i, static_cast<int>(y) + (end ? 1 : 0), v);
      }
      x += length + gap + static_cast<int>(noise(crest, row) * gap);
    }
  }
}

// Sea birds: small wings in a shallow "v".
void drawBird(Canvas& canvas, int cx, int cy, int span, std::uint8_t v) {
  for (int i = 0; i <= span; ++i) {
    const int lift = static_cast<int>(std::round(std::sin(i * kPi / span) * span / 3.0));
    canvas.set(cx - span + i, cy - lift, v);
    canvas.set(cx + span - i, cy - lift, v);
  }
  canvas.set(cx, cy, v);
}

// The spray where the fish broke the surface: droplets on arcs either side.
void drawSplash(Canvas& canvas, Point base, int water_line) {
  const auto dot = [&](double cx, double cy, double r, std::uint8_t v) {
    for (int y = static_cast<int>(cy / kAspect - r - 1); y <= static_cast<int>(cy / kAspect + r + 1); ++y) {
      for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
        if (y < water_line && canvas.at(x, y) == kBlue &&
            std::hypot(x + 0.5 - cx, (y + 0.5) * kAspect - cy) <= r) {
          canvas.set(x, y, v);
        }
      }
    }
  };
  // Two fans of droplets thrown up and out on either side, larger near the fish; they fly
  // behind the fish, so they show only on the sky.
  for (int fan = 0; fan < 2; ++fan) {
    const double reach = 30 + 16 * fan;
    const double height = 26 - 8 * fan;
    for (int i = 0; i < 7; ++i) {
      const double t = (i + 0.5 * fan) / 7.0;
      for (const int side : {-1, 1}) {
        const double x = base.x + side * (10 + reach * t);
        const double y = base.y - 3 - height * std::sin(kPi * (0.12 + 0.8 * t));
        dot(x, y, 2.0 - 1.1 * t, (i + fan) % 3 == 2 ? kCyan : kWhite);
      }
    }
  }
  // The foam ring on the surface.
  for (int x = static_cast<int>(base.x - 46); x <= static_cast<int>(base.x + 46); ++x) {
    const int lift = static_cast<int>(3.0 * std::cos((x - base.x) / 46.0 * kPi / 2));
    for (int y = water_line - lift; y <= water_line; ++y) canvas.set(x, y, kWhite);
  }
}

void line(Canvas& canvas, int x0, int y0, int x1, int y1, std::uint8_t v) {
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    canvas.set(x0 + (x1 - x0) * i / std::max(steps, 1), y0 + (y1 - y0) * i / std::max(steps, 1), v);
  }
}

// A sport-fishing boat on the horizon: white hull with a magenta stripe, cyan cabin with its
// windows, a tower and two outriggers.
void drawBoat(Canvas& canvas, int left, int water_line) {
  const int deck = water_line - 6;
  for (int y = deck; y < water_line; ++y) {
    const int inset = (y - deck) / 2;
    for (int x = left + inset; x < left + 46 - inset - (y - deck); ++x) {
      canvas.set(x, y, y == deck + 3 ? kMagenta : kWhite);
    }
  }
  for (int y = deck - 6; y < deck; ++y) {
    for (int x = left + 10; x < left + 30; ++x) {
      const bool window = y == deck - 4 && (x - left) % 4 == 1 && x < left + 28;
      canvas.set(x, y, window ? kBlue : kCyan);
    }
  }
  line(canvas, left + 16, deck - 7, left + 16, deck - 17, kWhite);
  line(canvas, left + 24, deck - 7, left + 24, deck - 17, kWhite);
  line(canvas, left + 14, deck - 17, left + 27, deck - 17, kWhite);
  line(canvas, left + 18, deck - 16, left + 2, deck - 30, kCyan);
  line(canvas, left + 22, deck - 16, left + 38, deck - 30, kCyan);
}

void drawTitle(Canvas& canvas) {
  const std::string_view name = "RIVUK";
  const int sx = 5, sy = 4;
  const int x = (kWidth - Canvas::textWidth(name, sx)) / 2;
  canvas.text(x + 3, 9, name, kMagenta, sx, sy);  // the shadow
  canvas.text(x, 6, name, kWhite, sx, sy);
  // A cyan rule under the name, broken in the middle by a diamond.
  for (int i = 24; i < kWidth - 24; ++i) {
    if (std::abs(i - kWidth / 2) > 8) canvas.set(i, 43, kCyan);
  }
  for (int d = 0; d <= 3; ++d) {
    for (int i = -(3 - d); i <= 3 - d; ++i) {
      canvas.set(kWidth / 2 + i, 43 - d, kWhite);
      canvas.set(kWidth / 2 + i, 43 + d, kWhite);
    }
  }
  canvas.centredText(50, "A GUIDE TO SALT-WATER SPORT FISH", kCyan);
  canvas.centredText(61, "AND THEIR STATE RECORDS", kWhite);
}

void drawInvitation(Canvas& canvas, int top) {
  // A band clear of the waves, framed in magenta, with the invitation in white.
  for (int y = top; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) canvas.set(x, y, kBlue);
  }
  const std::string_view text = "PRESS ANY KEY TO BEGIN";
  const int w = Canvas::textWidth(text) + 24;
  const int left = (kWidth - w) / 2;
  for (int x = left; x < left + w; ++x) {
    canvas.set(x, top + 2, kMagenta);
    canvas.set(x, top + 16, kMagenta);
  }
  for (int y = top + 2; y <= top + 16; ++y) {
    canvas.set(left, y, kMagenta);
    canvas.set(left + w - 1, y, kMagenta);
  }
  canvas.centredText(top + 6, text, kWhite);
}

RgbImage toImage(const Canvas& canvas) {
  const Palette palette;
  RgbImage image{kWidth, kHeight, std::vector<std::uint8_t>(3 * kWidth * kHeight)};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) image.set(x, y, palette.colours[canvas.at(x, y)]);
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr rivuk::ProgramInfo kProgram{
      "rivuk-draw-title",
      "usage: rivuk-draw-title OUT.png\n"
      "Draws the source of the title picture, 320 x 200 in its four colours, as a PNG.\n"};
  if (const auto status = rivuk::answerHelpOrVersion(argc, argv, kProgram)) return *status;
  if (argc < 2) return rivuk::wrongArgument(kProgram, "the PNG to write is missing");
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("-"))
      return rivuk::wrongArgument(kProgram, "unknown option \"" + arg + "\"");
  }
  if (argc > 2) {
    return rivuk::wrongArgument(kProgram, "\"" + std::string(argv[2]) +
                                              "\": it takes only the PNG to write, \"" +
                                              std::string(argv[1]) + "\"");
  }
  constexpr int kWaterLine = 150;
  constexpr int kInvitationTop = 181;
  Canvas canvas;
  drawTitle(canvas);
  drawSea(canvas, kWaterLine, kInvitationTop);
  const Sailfish fish;
  drawSailfish(canvas, fish, kWaterLine);
  drawSplash(canvas, {fish.centre.x - 70, kWaterLine * kAspect}, kWaterLine);
  drawBird(canvas, 40, 88, 6, kWhite);
  drawBird(canvas, 62, 80, 4, kCyan);
  drawBird(canvas, 300, 100, 5, kWhite);
  drawBoat(canvas, 250, kWaterLine);
  drawInvitation(canvas, kInvitationTop);

  std::string error;
  if (!writePng(argv[1], toImage(canvas), &error)) {
    std::fprintf(stderr, "rivuk-draw-title: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  return 0;
}
