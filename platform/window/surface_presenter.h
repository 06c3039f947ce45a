#pragma once
// The window drawn without a renderer, straight into the window's own image (where SDL's
// software renderer would draw): the scaled picture stays there between frames, and a frame
// scales and sends again only the picture rows that changed. The border band is filled only
// when its colour or the window's size changes. The pixels are those SDL's renderer draws
// (whole-pixel columns and rows, then one smooth shrink to the 4:3 width where the columns do
// not divide evenly): the smooth shrink is SDL's own, row by row, which gives the same rows
// as shrinking the whole picture since the rows are not scaled by it.

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "platform/render/screen_renderer.h"
#include "platform/window/window_layout.h"

namespace rivuk {

class SurfacePresenter {
 public:
  SurfacePresenter() = default;
  ~SurfacePresenter();
  SurfacePresenter(const SurfacePresenter&) = delete;
  SurfacePresenter& operator=(const SurfacePresenter&) = delete;

  // Draws `picture` in the border colour `border` (0xRRGGBB) into `surface`, a 32-bit
  // surface the size of the window's drawable, laid out as layoutWindow lays it out; returns
  // the rectangles of `surface` that changed since the last draw into it (none where nothing
  // did). False where the surface's format is not one this can draw in.
  bool draw(SDL_Surface* surface, const Frame& picture, std::uint32_t border,
            std::vector<SDL_Rect>& changed);
  // The next draw draws everything (the surface was made anew, or may have been drawn over).
  void forget() { known_ = false; }

 private:
  void drawAll(SDL_Surface* surface, const Frame& picture, std::uint32_t border);
  // Draws rows [from, to) of the picture.
  void drawRows(SDL_Surface* surface, const Frame& picture, int from, int to);
  // The one-row surfaces, in the surface's format: a picture row at whole-pixel columns, and
  // a screen row of the picture `width` wide.
  bool ensureLines(SDL_Surface* surface, int pictureWidth, int width);

  bool known_ = false;
  SDL_Surface* surface_ = nullptr;  // what was drawn into, with its size
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  WindowLayout layout_;
  std::uint32_t border_ = 0;
  Frame shown_;                  // the picture as it was drawn
  SDL_Surface* row_ = nullptr;   // one picture row at whole-pixel columns, to shrink
  SDL_Surface* line_ = nullptr;  // one screen row of the picture
};

}  // namespace rivuk
