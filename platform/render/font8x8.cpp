#include "platform/render/font8x8.h"

// The free 8 x 8 code page 437 font shipped with SDL2_gfx (zlib licence): 256 glyphs of
// 8 bytes, in code order. Only its data is used; nothing of SDL is linked.
#include <SDL2/SDL2_gfxPrimitives_font.h>

namespace rivuk {

static_assert(sizeof(gfxPrimitivesFontdata) == 256 * kGlyphSize);

std::uint8_t glyphRow(std::uint8_t code, int row) {
  if (code == 0 || code == 255) return 0;
  return gfxPrimitivesFontdata[code * kGlyphSize + (row & 7)];
}

}  // namespace rivuk
