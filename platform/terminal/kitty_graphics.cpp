/*
 * Builds the escape sequences that show or delete a picture through the kitty graphics protocol,
 * returning them as strings and writing nothing itself. To show one, the pixels are packed as RGB,
 * compressed and turned into base64, and the text is cut into chunks of which the first carries
 * the control keys. No state is kept between calls: the id alone ties a picture to its later
 * deletion.
 */
#include "platform/terminal/kitty_graphics.h"

#include <zlib.h>

#include <vector>

namespace rivuk {
namespace {

// A multiple of 4, so every chunk but the last holds whole base64 groups, as the protocol
// requires.
constexpr std::size_t kChunkSize = 4096;  // the protocol's largest payload per escape code
constexpr std::string_view kEnd = "\x1b\\";

// The pixels as 24-bit RGB, compressed with zlib: the title picture's few colours in large
// areas take a hundredth of the bytes raw RGB takes.
std::vector<std::uint8_t> compressedRgb(std::span<const std::uint32_t> pixels) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(pixels.size() * 3);
  for (const std::uint32_t p : pixels) {
    rgb.push_back(static_cast<std::uint8_t>(p >> 16));
    rgb.push_back(static_cast<std::uint8_t>(p >> 8));
    rgb.push_back(static_cast<std::uint8_t>(p));
  }
  // Holds the worst-case size going in; compress2 overwrites it with the bytes written.
  uLongf length = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<std::uint8_t> packed(length);
  if (compress2(packed.data(), &length, rgb.data(), static_cast<uLong>(rgb.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    return {};
  }
  packed.resize(length);
  return packed;
}

}  // namespace

std::string base64(std::span<const std::uint8_t> bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    // Missing bytes count as zero: a lone 0x4d gives indexes 19 and 16, so "TQ==".
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) |
                                (left > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (left > 2 ? std::uint32_t{bytes[i + 2]} : 0);
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    out += left > 2 ? kAlphabet[group & 63] : '=';
  }
  return out;
}

std::string kittyDeleteImage(std::uint32_t id) {
  return "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(id) + std::string(kEnd);
}

std::string kittyShowImage(std::uint32_t id, std::span<const std::uint32_t> pixels, int width,
                           int height, const KittyPlacement& placement) {
  const std::vector<std::uint8_t> packed = compressedRgb(pixels);
  // Returning before the delete is built leaves a picture already shown in place.
  if (packed.empty()) return {};
  const std::string payload = base64(packed);
  std::string out = kittyDeleteImage(id);
  out += "\x1b_Ga=T,f=24,q=2,C=1,i=" + std::to_string(id) + ",s=" + std::to_string(width) +
         ",v=" + std::to_string(height);
  if (placement.columns > 0 && placement.rows > 0) {
    out += ",c=" + std::to_string(placement.columns) + ",r=" + std::to_string(placement.rows);
  }
  if (placement.offsetX > 0) out += ",X=" + std::to_string(placement.offsetX);
  if (placement.offsetY > 0) out += ",Y=" + std::to_string(placement.offsetY);
  out += ",o=z";
  std::size_t pos = 0;
  bool first = true;
  do {
    const std::string_view chunk = std::string_view(payload).substr(pos, kChunkSize);
    // Advanced first, so m tells whether more follows: 5000 characters go as 4096 with m=1, then
    // 904 with m=0.
    pos += chunk.size();
    if (!first) out += "\x1b_G";
    out += first ? ",m=" : "m=";
    out += pos < payload.size() ? '1' : '0';
    out += ';';
    out += chunk;
    out += kEnd;
    first = false;
  } while (pos < payload.size());
  return out;
}

}  // namespace rivuk
