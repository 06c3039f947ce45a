#include "platform/window/window_icon.h"

#include <SDL2/SDL.h>

namespace rivuk {

namespace {
#include "window_icon_pixels.inc"
}  // namespace

void setWindowIcon(SDL_Window* window) {
  // SDL copies the pixels; the surface only lends them the shape SDL wants.
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(kIconRgb), kIconSize, kIconSize,
                                         24, 3 * kIconSize, SDL_PIXELFORMAT_RGB24);
  if (!icon) return;  // a window without its icon is still the guide
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace rivuk
