/*
 * Uploads the picture to one cached texture and copies it to the output, directly or by way of a
 * second texture used as a render target. draw paints from back to front: black, the border band,
 * then the picture over it. The textures are owned here but the renderer is not, and SDL frees a
 * renderer's textures along with it, so this object must go first.
 */
#include "platform/window/renderer_presenter.h"

#include "platform/render/picture_fit.h"
#include "platform/window/window_layout.h"

namespace rivuk {

RendererPresenter::~RendererPresenter() {
  if (intermediate_) SDL_DestroyTexture(intermediate_);
  if (picture_) SDL_DestroyTexture(picture_);
}

// Keeps a texture whose size still fits and replaces any other. Access and scale mode count only
// at creation, so a given member must be asked for with the same ones each time. A failed creation
// leaves it null, and the next call tries again.
bool RendererPresenter::ensureTexture(SDL_Texture*& texture, int width, int height, int access,
                                      SDL_ScaleMode mode) {
  int w = 0, h = 0;
  if (texture && SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) == 0 && w == width &&
      h == height) {
    return true;
  }
  if (texture) SDL_DestroyTexture(texture);
  texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, access, width, height);
  if (!texture) return false;
  SDL_SetTextureScaleMode(texture, mode);
  return true;
}

void RendererPresenter::draw(const Frame& picture, std::uint32_t border) {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const WindowLayout layout = layoutWindow(width, height);

  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(border >> 16),
                         static_cast<Uint8>(border >> 8), static_cast<Uint8>(border), 255);
  const SDL_Rect band{layout.band.x, layout.band.y, layout.band.width, layout.band.height};
  SDL_RenderFillRect(renderer_, &band);
  drawPicture(picture,
              {layout.picture.x, layout.picture.y, layout.picture.width, layout.picture.height});
}

void RendererPresenter::drawPicture(const Frame& picture, const SDL_Rect& dest) {
  if (!ensureTexture(picture_, picture.width, picture.height, SDL_TEXTUREACCESS_STREAMING,
                     SDL_ScaleModeNearest)) {
    return;
  }
  SDL_UpdateTexture(picture_, nullptr, picture.pixels.data(),
                    picture.width * static_cast<int>(sizeof(std::uint32_t)));
  const bool direct =
      columnsDivideEvenly(picture.width, dest.w) || !SDL_RenderTargetSupported(renderer_);
  const int upscaledWidth = picture.width * columnUpscale(picture.width, dest.w);
  // Without the second texture the picture is still drawn, in one nearest-pixel copy.
  if (direct || !ensureTexture(intermediate_, upscaledWidth, dest.h, SDL_TEXTUREACCESS_TARGET,
                               SDL_ScaleModeLinear)) {
    SDL_RenderCopy(renderer_, picture_, nullptr, &dest);
    return;
  }
  // Whole-pixel columns and rows first, then one smooth shrink to the 4:3 width.
  SDL_SetRenderTarget(renderer_, intermediate_);
  // The target already has dest's height, so the linear copy below changes the width alone and
  // rows stay sharp.
  SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderCopy(renderer_, intermediate_, nullptr, &dest);
}

}  // namespace rivuk
