/*
 * Draws the picture with the CPU into a 32-bit window surface and lists the rectangles that
 * changed. draw keeps a copy of the last picture and of the surface, layout and border it went to:
 * if any of these differ it paints everything, otherwise just the runs of rows that differ.
 * drawRows builds one screen row at a time in line_, by way of row_ where columns do not divide
 * evenly, so ensureLines must have succeeded and layout_ must be current before it runs.
 */
#include "platform/window/surface_presenter.h"

#include <algorithm>
#include <cstring>

#include "platform/render/picture_fit.h"

namespace rivuk {
namespace {

Uint32 mapped(const SDL_Surface* surface, std::uint32_t rgb) {
  return SDL_MapRGB(surface->format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                    static_cast<Uint8>(rgb));
}

Uint32* rowOf(SDL_Surface* surface, int y) {
  // The pitch is in bytes and may exceed the width times four, so the step is made on a byte
  // pointer.
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                   static_cast<std::ptrdiff_t>(y) * surface->pitch);
}

// Both frames must have the same width and hold row y; draw compares rows only once it has found
// their sizes equal.
bool sameRow(const Frame& a, const Frame& b, int y) {
  const auto at = static_cast<std::ptrdiff_t>(y) * a.width;
  return std::equal(a.pixels.begin() + at, a.pixels.begin() + at + a.width, b.pixels.begin() + at);
}

// `rect` cut to the surface.
SDL_Rect clipped(const SDL_Surface* surface, SDL_Rect rect) {
  const int left = std::max(rect.x, 0);
  const int top = std::max(rect.y, 0);
  const int right = std::min(rect.x + rect.w, surface->w);
  const int bottom = std::min(rect.y + rect.h, surface->h);
  // A rectangle wholly outside comes out with a zero side, not a negative one. One with x -10 and
  // width 50 becomes x 0 and width 40.
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

SDL_Rect toSdl(const PixelRect& r) { return {r.x, r.y, r.width, r.height}; }

// Each of `width` pixels of `source` `repeat` times, in the surface's format, into `out`.
void repeatColumns(const SDL_Surface* surface, const std::uint32_t* source, int width, int repeat,
                   Uint32* out) {
  for (int x = 0; x < width; ++x) {
    const Uint32 colour = mapped(surface, source[x]);
    for (int i = 0; i < repeat; ++i) *out++ = colour;
  }
}

}  // namespace

SurfacePresenter::~SurfacePresenter() {
  if (row_) SDL_FreeSurface(row_);
  if (line_) SDL_FreeSurface(line_);
}

// True with `changed` empty means the surface already shows this picture. False means nothing was
// drawn, and what is remembered of the last draw stays as it was.
bool SurfacePresenter::draw(SDL_Surface* surface, const Frame& picture, std::uint32_t border,
                            std::vector<SDL_Rect>& changed) {
  changed.clear();
  // Pixels are written as Uint32 throughout, so other depths are refused; the picture's width is a
  // divisor later on.
  if (surface == nullptr || surface->format->BytesPerPixel != 4 || picture.width <= 0) return false;
  const WindowLayout layout = layoutWindow(surface->w, surface->h);
  if (!ensureLines(surface, picture.width, layout.picture.width)) return false;
  const bool same = known_ && surface == surface_ && surface->w == surfaceWidth_ &&
                    surface->h == surfaceHeight_ && layout == layout_ && border == border_ &&
                    picture.width == shown_.width && picture.height == shown_.height;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  if (!same) {
    const SDL_Rect band = toSdl(layout.band);
    SDL_FillRect(surface, nullptr, mapped(surface, 0));
    SDL_FillRect(surface, &band, mapped(surface, border));
    // drawRows takes its place and row scale from layout_, so this comes before it.
    layout_ = layout;
    drawRows(surface, picture, 0, picture.height);
    changed.push_back({0, 0, surface->w, surface->h});
  } else {
    for (int y = 0; y < picture.height;) {
      if (sameRow(picture, shown_, y)) {
        ++y;
        continue;
      }
      // Neighbouring changed rows are joined into one rectangle. If rows 3, 4 and 7 differ, the
      // runs are 3 to 5 and 7 to 8, ends excluded; at a row scale of 2 the first starts 6 pixels
      // below the picture's top and is 4 high.
      int end = y + 1;
      while (end < picture.height && !sameRow(picture, shown_, end)) ++end;
      drawRows(surface, picture, y, end);
      const SDL_Rect rows{layout.picture.x, layout.picture.y + y * layout.rowScale,
                          layout.picture.width, (end - y) * layout.rowScale};
      if (const SDL_Rect shown = clipped(surface, rows); shown.w > 0 && shown.h > 0)
        changed.push_back(shown);
      y = end;
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  known_ = true;
  surface_ = surface;
  surfaceWidth_ = surface->w;
  surfaceHeight_ = surface->h;
  border_ = border;
  shown_ = picture;
  return true;
}

// Both lines take the surface's own pixel format, so that a finished line can be copied to the
// screen byte for byte. They are made anew only when a width or the format changes.
bool SurfacePresenter::ensureLines(SDL_Surface* surface, int pictureWidth, int width) {
  const Uint32 format = surface->format->format;
  const int upscaled = pictureWidth * columnUpscale(pictureWidth, width);
  const auto fits = [format](SDL_Surface* line, int w) {
    return line != nullptr && line->w == w && line->format->format == format;
  };
  if (!fits(row_, upscaled)) {
    if (row_) SDL_FreeSurface(row_);
    row_ = SDL_CreateRGBSurfaceWithFormat(0, upscaled, 1, 32, format);
  }
  if (!fits(line_, width)) {
    if (line_) SDL_FreeSurface(line_);
    line_ = SDL_CreateRGBSurfaceWithFormat(0, width, 1, 32, format);
  }
  return row_ != nullptr && line_ != nullptr;
}

void SurfacePresenter::drawRows(SDL_Surface* surface, const Frame& picture, int from, int to) {
  const PixelRect& place = layout_.picture;
  const bool direct = columnsDivideEvenly(picture.width, place.width);
  Uint32* const line = rowOf(line_, 0);
  Uint32* const upscaled = rowOf(row_, 0);
  // The part of a screen row the surface shows.
  const int left = std::max(place.x, 0);
  const int right = std::min(place.x + place.width, surface->w);
  for (int y = from; y < to; ++y) {
    // The first row of a run is built without comparing: line_ may hold some other row, and row 0
    // has none before it.
    const std::uint32_t* source =
        picture.pixels.data() + static_cast<std::ptrdiff_t>(y) * picture.width;
    // A row like the one before it (blank rows, the rows of a band) is that row again.
    if (y == from || !std::equal(source, source + picture.width, source - picture.width)) {
      if (direct) {
        // A 320-pixel row in a 960-pixel place has each pixel repeated 3 times.
        repeatColumns(surface, source, picture.width, place.width / picture.width, line);
      } else {
        // Whole-pixel columns first, then SDL's smooth shrink to the 4:3 width.
        repeatColumns(surface, source, picture.width, row_->w / picture.width, upscaled);
        SDL_SoftStretchLinear(row_, nullptr, line_, nullptr);
      }
    }
    // Nothing of the row is on the surface, and a negative width would turn into a huge size in
    // the memcpy.
    if (right <= left) continue;
    for (int r = 0; r < layout_.rowScale; ++r) {
      const int screenRow = place.y + y * layout_.rowScale + r;
      if (screenRow < 0 || screenRow >= surface->h) continue;
      // Where the place starts left of the surface, the hidden pixels are skipped: with place.x at
      // -8, copying starts at the line's pixel 8 and the surface's pixel 0.
      std::memcpy(rowOf(surface, screenRow) + left, line + (left - place.x),
                  static_cast<std::size_t>(right - left) * sizeof(Uint32));
    }
  }
}

}  // namespace rivuk
