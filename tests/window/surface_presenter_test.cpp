#include "platform/window/surface_presenter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/window/renderer_presenter.h"

namespace rivuk {
namespace {

struct Surface {
  explicit Surface(int width, int height)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888)) {}
  ~Surface() { SDL_FreeSurface(surface); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  Uint32 at(int x, int y) const {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                           y * surface->pitch)[x];
  }
  SDL_Surface* surface;
};

// What SDL's software renderer draws for the picture in a drawable of that size.
void drawnByRenderer(Surface& out, const Frame& picture, std::uint32_t border) {
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(out.surface);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  {
    RendererPresenter presenter(renderer);
    presenter.draw(picture, border);
    SDL_RenderPresent(renderer);
  }
  SDL_DestroyRenderer(renderer);
}

// A picture of a few colours in blocks and single pixels, as the screens have them.
Frame somePicture(std::mt19937& random, int width) {
  constexpr std::uint32_t kColours[] = {0x0000AA, 0xFFFFFF, 0x00AAAA, 0xFFFF55, 0x55FFFF};
  Frame picture(width, 200, kColours[0]);
  for (int blocks = 0; blocks < 60; ++blocks) {
    const int x = static_cast<int>(random() % static_cast<unsigned>(width - 8));
    const int y = static_cast<int>(random() % 192);
    const std::uint32_t colour = kColours[random() % std::size(kColours)];
    for (int dy = 0; dy < 8; ++dy) {
      for (int dx = 0; dx < 8; ++dx) {
        if (random() % 3 != 0) picture.at(x + dx, y + dy) = colour;
      }
    }
  }
  return picture;
}

void expectSame(const Surface& got, const Surface& wanted, const char* what) {
  int wrong = 0;
  for (int y = 0; y < wanted.surface->h; ++y) {
    for (int x = 0; x < wanted.surface->w; ++x) {
      if ((got.at(x, y) & 0xFFFFFF) != (wanted.at(x, y) & 0xFFFFFF) && wrong++ < 3) {
        ADD_FAILURE() << what << " " << wanted.surface->w << " x " << wanted.surface->h
                      << ": pixel " << x << ", " << y << " is " << std::hex << got.at(x, y)
                      << ", not " << wanted.at(x, y);
      }
    }
  }
}

TEST(SurfacePresenter, DrawsTheRenderersPixelsAndThenOnlyTheRowsThatChanged) {
  // Full screens and windows whose picture columns divide evenly and do not, an 80-column
  // picture, and a window too small for the picture.
  struct Case {
    int width, height, pictureWidth;
  };
  const Case cases[] = {{1920, 1080, 320}, {1024, 768, 320},  {880, 660, 320}, {960, 720, 320},
                        {1366, 768, 640},  {1280, 1024, 320}, {200, 150, 320}};
  std::mt19937 random(11);
  for (const Case& c : cases) {
    Surface drawn(c.width, c.height);
    SurfacePresenter presenter;
    std::vector<SDL_Rect> changed;
    Frame picture = somePicture(random, c.pictureWidth);
    ASSERT_TRUE(presenter.draw(drawn.surface, picture, 0x0000AA, changed));
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].w, c.width);
    Surface wanted(c.width, c.height);
    drawnByRenderer(wanted, picture, 0x0000AA);
    expectSame(drawn, wanted, "the first frame");

    // A few rows change: only they are drawn, and the surface is the renderer's again.
    for (int x = 0; x < 40; ++x) picture.at(x, 17) = 0xFFFF55;
    picture.at(c.pictureWidth - 1, 150) = 0x00AAAA;
    ASSERT_TRUE(presenter.draw(drawn.surface, picture, 0x0000AA, changed));
    const WindowLayout layout = layoutWindow(c.width, c.height);
    int rows = 0;
    for (const SDL_Rect& rect : changed) rows += rect.h;
    if (c.height >= 200) {
      EXPECT_EQ(changed.size(), 2u);
      EXPECT_EQ(rows, 2 * layout.rowScale) << "only the two changed rows are sent";
    }
    drawnByRenderer(wanted, picture, 0x0000AA);
    expectSame(drawn, wanted, "a frame after it");

    ASSERT_TRUE(presenter.draw(drawn.surface, picture, 0x0000AA, changed));
    EXPECT_TRUE(changed.empty()) << "nothing changed";
    // A new border colour draws it all again.
    ASSERT_TRUE(presenter.draw(drawn.surface, picture, 0xAA0000, changed));
    ASSERT_EQ(changed.size(), 1u);
    drawnByRenderer(wanted, picture, 0xAA0000);
    expectSame(drawn, wanted, "a new border");
  }
}

}  // namespace
}  // namespace rivuk
