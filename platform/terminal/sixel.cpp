#include "platform/terminal/sixel.h"

#include <unordered_map>
#include <vector>

namespace rivuk {
namespace {

constexpr int kBandRows = 6;
constexpr int kLargestCell = 512;  // pixels; more than any font a terminal draws in
constexpr int kShortestRun = 4;    // "!n" is no shorter than the bytes it replaces below this

// A colour component (0-255) as the percentage the colour registers take.
int percent(std::uint32_t component) { return static_cast<int>((component * 100 + 127) / 255); }

void appendRun(std::string& out, char sixel, int count) {
  if (count >= kShortestRun) {
    out += '!';
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

// One colour's sixels across a band (bit n set for row n of the band), trailing empty
// sixels left out.
void appendSixels(std::string& out, const std::vector<std::uint8_t>& bits) {
  std::size_t end = bits.size();
  while (end > 0 && bits[end - 1] == 0) --end;
  std::size_t x = 0;
  while (x < end) {
    std::size_t run = x + 1;
    while (run < end && bits[run] == bits[x]) ++run;
    appendRun(out, static_cast<char>('?' + bits[x]), static_cast<int>(run - x));
    x = run;
  }
}

}  // namespace

CellPixels cellPixelsFrom(int pixelsAcross, int pixelsDown, int columns, int rows) {
  if (pixelsAcross <= 0 || pixelsDown <= 0 || columns <= 0 || rows <= 0) return {};
  const CellPixels cell{pixelsAcross / columns, pixelsDown / rows};
  if (cell.width > kLargestCell || cell.height > kLargestCell) return {};
  return cell.known() ? cell : CellPixels{};
}

std::string sixelImage(std::span<const std::uint32_t> pixels, int width, int height) {
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return {};
  }
  // The palette, and every pixel as its register.
  std::vector<std::uint32_t> palette;
  std::unordered_map<std::uint32_t, std::uint8_t> registers;
  std::vector<int> indexed;  // -1 for a pixel left unset
  indexed.reserve(pixels.size());
  for (const std::uint32_t rgb : pixels) {
    if (rgb == kSixelClear) {
      indexed.push_back(-1);
      continue;
    }
    auto found = registers.find(rgb);
    if (found == registers.end()) {
      if (palette.size() == kSixelColorLimit) return {};
      found = registers.emplace(rgb, static_cast<std::uint8_t>(palette.size())).first;
      palette.push_back(rgb);
    }
    indexed.push_back(found->second);
  }

  // Square pixels; those left unset keep what is beneath.
  std::string out = "\x1bP9;1;0q\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    out += '#' + std::to_string(i) + ";2;" + std::to_string(percent(palette[i] >> 16 & 0xFF)) +
           ';' + std::to_string(percent(palette[i] >> 8 & 0xFF)) + ';' +
           std::to_string(percent(palette[i] & 0xFF));
  }
  const std::size_t across = static_cast<std::size_t>(width);
  std::vector<std::vector<std::uint8_t>> bits(palette.size(), std::vector<std::uint8_t>(across));
  for (int top = 0; top < height; top += kBandRows) {
    for (auto& colour : bits) std::fill(colour.begin(), colour.end(), std::uint8_t{0});
    std::vector<bool> used(palette.size(), false);
    for (int row = 0; row < kBandRows && top + row < height; ++row) {
      const std::size_t start = static_cast<std::size_t>(top + row) * across;
      for (std::size_t x = 0; x < across; ++x) {
        if (indexed[start + x] < 0) continue;
        const auto index = static_cast<std::size_t>(indexed[start + x]);
        bits[index][x] = static_cast<std::uint8_t>(bits[index][x] | (1U << row));
        used[index] = true;
      }
    }
    if (top > 0) out += '-';
    bool first = true;
    for (std::size_t colour = 0; colour < palette.size(); ++colour) {
      if (!used[colour]) continue;
      if (!first) out += '$';
      out += '#' + std::to_string(colour);
      appendSixels(out, bits[colour]);
      first = false;
    }
  }
  out += "\x1b\\";
  return out;
}

}  // namespace rivuk
