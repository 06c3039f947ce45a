#pragma once
// The title picture at full resolution in terminals that speak the kitty graphics protocol:
// the picture is sent as compressed RGB pixels and placed over the half blocks that stay drawn
// beneath it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rivuk {

// Base64 of the bytes, as the protocol carries them.
std::string base64(std::span<const std::uint8_t> bytes);

// Where an image goes, from the cursor's cell: `offsetX` and `offsetY` pixels into that cell
// (less than a cell), and scaled to `columns` x `rows` cells, or at its own pixel size where
// those are 0.
struct KittyPlacement {
  int columns = 0;
  int rows = 0;
  int offsetX = 0;
  int offsetY = 0;
};

// Sends the image `id` (width x height pixels of 0xRRGGBB, as RGB compressed with zlib, in
// chunks of base64 as the protocol asks) and places it at the cursor as `placement` says,
// leaving the cursor where it is and asking for no answer. An image of the same id shown
// before is deleted first. Empty where there is no memory to compress it.
std::string kittyShowImage(std::uint32_t id, std::span<const std::uint32_t> pixels, int width,
                           int height, const KittyPlacement& placement);

// Deletes the image `id` and its placements.
std::string kittyDeleteImage(std::uint32_t id);

// Deletes every image this program placed: what a crash leaves behind is taken away.
inline constexpr std::string_view kKittyDeleteAllImages = "\x1b_Ga=d,d=A,q=2\x1b\\";

}  // namespace rivuk
