/*
 * Checks the escape codes kittyShowImage writes by taking them apart again. The commands helper
 * strips the framing from each code, and the tests compare the keys before the semicolon as text.
 * The payload after it goes back through fromBase64 and inflated to RGB bytes, so no test depends
 * on the exact compressed bytes. Chunks of one picture are joined before decoding, as together
 * they carry a single compressed stream.
 */
#include "platform/terminal/kitty_graphics.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace rivuk {
namespace {

std::span<const std::uint8_t> bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(KittyGraphics, Base64PadsTheLastGroup) {
  EXPECT_EQ(base64(bytes("")), "");
  EXPECT_EQ(base64(bytes("M")), "TQ==");
  EXPECT_EQ(base64(bytes("Ma")), "TWE=");
  EXPECT_EQ(base64(bytes("Man")), "TWFu");
  // The six-bit groups are 63, 63, 56 and 0; sign-extending the bytes above 0x7F would spoil them.
  const std::uint8_t high[] = {0xFF, 0xFE, 0x00};
  EXPECT_EQ(base64(high), "//4A");
}

// Shifts in six bits per character and takes a byte out once eight are waiting; the cast drops
// older bits above them. For TQ== the values 19 and 16 make 1232, and 1232 >> 4 is 77, the letter
// M, with four filler bits left over.
std::vector<std::uint8_t> fromBase64(const std::string& text) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> out;
  std::uint32_t group = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=') break;
    group = (group << 6) | static_cast<std::uint32_t>(kAlphabet.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(group >> bits));
    }
  }
  return out;
}

// The pixels a payload of compressed RGB carries, `length` bytes of them.
std::vector<std::uint8_t> inflated(const std::string& payload, std::size_t length) {
  const std::vector<std::uint8_t> packed = fromBase64(payload);
  // One spare byte, so that a stream one byte too long still unpacks and its length shows in the
  // caller's comparison.
  std::vector<std::uint8_t> out(length + 1);
  uLongf got = static_cast<uLongf>(out.size());
  EXPECT_EQ(uncompress(out.data(), &got, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
  out.resize(got);
  return out;
}

// The escape codes of a command, split at their ends.
std::vector<std::string> commands(const std::string& out) {
  std::vector<std::string> parts;
  std::size_t pos = 0;
  while (pos < out.size()) {
    EXPECT_EQ(out.compare(pos, 3, "\x1b_G"), 0) << "at " << pos;
    const std::size_t end = out.find("\x1b\\", pos);
    EXPECT_NE(end, std::string::npos);
    parts.push_back(out.substr(pos + 3, end - pos - 3));
    pos = end + 2;
  }
  return parts;
}

TEST(KittyGraphics, ASmallPictureGoesInOneCommandAfterTheDelete) {
  const std::uint32_t pixels[] = {0x0000AA, 0xFFFFFF};
  const auto parts = commands(kittyShowImage(1, pixels, 2, 1, {40, 25}));
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0], "a=d,d=I,q=2,i=1");
  const std::string keys = "a=T,f=24,q=2,C=1,i=1,s=2,v=1,c=40,r=25,o=z,m=0;";
  ASSERT_TRUE(parts[1].starts_with(keys)) << parts[1];
  EXPECT_EQ(inflated(parts[1].substr(keys.size()), 6),
            (std::vector<std::uint8_t>{0, 0, 0xAA, 0xFF, 0xFF, 0xFF}));
}

TEST(KittyGraphics, APictureAtItsOwnSizeIsPlacedPixelsIntoItsCell) {
  const std::uint32_t pixels[] = {0x0000AA};
  // Zero columns and rows leave c and r out; the last two members come out as X and Y.
  const auto native = commands(kittyShowImage(1, pixels, 1, 1, {0, 0, 3, 7}));
  ASSERT_EQ(native.size(), 2u);
  EXPECT_TRUE(native[1].starts_with("a=T,f=24,q=2,C=1,i=1,s=1,v=1,X=3,Y=7,o=z,m=0;")) << native[1];
  const auto corner = commands(kittyShowImage(1, pixels, 1, 1, {}));
  EXPECT_TRUE(corner[1].starts_with("a=T,f=24,q=2,C=1,i=1,s=1,v=1,o=z,m=0;")) << corner[1];
}

TEST(KittyGraphics, TheFullPictureIsSentInChunksThatJoinUp) {
  std::vector<std::uint32_t> pixels(320 * 200);
  // Scattered colours compress badly, which keeps the payload long enough for several chunks.
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
  const auto parts = commands(kittyShowImage(7, pixels, 320, 200, {40, 25}));
  ASSERT_GT(parts.size(), 3u);
  std::string payload;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::size_t semicolon = parts[i].find(';');
    const std::string keys = parts[i].substr(0, semicolon);
    const std::string chunk = parts[i].substr(semicolon + 1);
    EXPECT_LE(chunk.size(), 4096u);
    const bool last = i + 1 == parts.size();
    if (!last) {
      // Whole groups of four keep padding out of the middle: fromBase64 stops at the first =,
      // which would cut the joined payload short.
      EXPECT_EQ(chunk.size() % 4, 0u) << "chunk " << i;
    }
    if (i == 1) {
      EXPECT_EQ(keys, "a=T,f=24,q=2,C=1,i=7,s=320,v=200,c=40,r=25,o=z,m=1");
    } else {
      EXPECT_EQ(keys, last ? "m=0" : "m=1");
    }
    payload += chunk;
  }
  std::vector<std::uint8_t> rgb;
  for (const std::uint32_t p : pixels) {
    rgb.insert(rgb.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                           static_cast<std::uint8_t>(p)});
  }
  EXPECT_EQ(inflated(payload, rgb.size()), rgb);
}

}  // namespace
}  // namespace rivuk
