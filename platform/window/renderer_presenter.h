#pragma once
// The window drawn through an SDL renderer (the GL one where the GL is accelerated): every
// frame clears the drawable, fills the border band, and scales the picture into its place,
// with whole-pixel columns and rows first and one smooth shrink to the 4:3 width where the
// columns do not divide evenly.

#include <SDL2/SDL.h>

#include <cstdint>

#include "platform/render/screen_renderer.h"

namespace rivuk {

class RendererPresenter {
 public:
  explicit RendererPresenter(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~RendererPresenter();
  RendererPresenter(const RendererPresenter&) = delete;
  RendererPresenter& operator=(const RendererPresenter&) = delete;

  // Draws `picture` in the border colour `border` (0xRRGGBB), laid out as layoutWindow lays
  // it out in the renderer's output; the caller presents it.
  void draw(const Frame& picture, std::uint32_t border);

 private:
  void drawPicture(const Frame& picture, const SDL_Rect& dest);
  bool ensureTexture(SDL_Texture*& texture, int width, int height, int access, SDL_ScaleMode mode);

  SDL_Renderer* renderer_;
  SDL_Texture* picture_ = nullptr;       // the picture at its own size
  SDL_Texture* intermediate_ = nullptr;  // the picture with whole-pixel columns, to shrink
};

}  // namespace rivuk
