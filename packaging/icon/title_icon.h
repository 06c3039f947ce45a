#pragma once
// The program's icon: the title picture at 4:3 (its pixels are 1.2 times taller than wide),
// centred on a square of the picture's background colour.

#include <optional>
#include <string>

#include "tools/picture/picture_codec.h"

namespace rivuk::icon {

// The icon of `size` x `size` pixels made from a 320 x 200 picture.
picture::RgbImage titleIcon(const picture::RgbImage& picture, int size, picture::Rgb background);

// A title picture file (SPRTTITL.PIC) loaded by the guide's own rules, as an image in the
// default palette; nothing, with the reason in `error`, when the guide could not show it.
std::optional<picture::RgbImage> loadTitlePicture(const std::string& path, std::string& error);

// The icon as C++ source: kIconSize and kIconRgb, three bytes a pixel, row by row.
std::string iconAsSource(const picture::RgbImage& icon);

}  // namespace rivuk::icon
