#pragma once
// The program's icon at the small sizes, where the title picture scaled down is a blue smudge:
// the title picture's sailfish drawn as a few plain shapes in the picture's own colours
// (white body, light cyan belly and tail, light magenta sail) on its blue ground, one colour
// a pixel, so that it still reads as a fish at 16 pixels.

#include "tools/picture/picture_codec.h"

namespace rivuk::icon {

// Below this size the icon is the drawn fish; from it up, the title picture.
inline constexpr int kPictureIconSize = 48;

// The fish on `background`, `size` x `size` pixels.
picture::RgbImage fishIcon(int size, picture::Rgb background);

}  // namespace rivuk::icon
