#include "platform/window/renderer_choice.h"

#include <gtest/gtest.h>

#include "platform/window/video_driver.h"

namespace rivuk {
namespace {

TEST(RendererChoice, AcceleratedOnlyWhereTheGlIsReallyAccelerated) {
  struct Case {
    const char* name;
    RendererFacts facts;
    Renderer expected;
  };
  const Case cases[] = {
      {"a render node and an X server that hands out its buffers",
       {nullptr, nullptr, true, true},
       Renderer::Accelerated},
      {"no render node: a virtual machine", {nullptr, nullptr, false, true}, Renderer::Software},
      {"a render node, but Xvfb", {nullptr, nullptr, true, false}, Renderer::Software},
      {"Mesa told to draw in software", {nullptr, "1", true, true}, Renderer::Software},
      {"... in its other words", {nullptr, "TRUE", true, true}, Renderer::Software},
      {"Mesa's switch off", {nullptr, "0", true, true}, Renderer::Accelerated},
      {"Mesa's switch empty", {nullptr, "", true, true}, Renderer::Accelerated},
      {"RIVUK_RENDERER=software on a GPU", {"software", nullptr, true, true}, Renderer::Software},
      {"RIVUK_RENDERER=accelerated without one",
       {"accelerated", "1", false, false},
       Renderer::Accelerated},
      {"RIVUK_RENDERER empty: decided as unset", {"", nullptr, true, true}, Renderer::Accelerated},
      {"a driver that draws only through GL (KMS/DRM), whatever else",
       {"software", "1", false, false, true}, Renderer::Accelerated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RendererChoice choice = chooseRenderer(c.facts);
    EXPECT_EQ(choice.renderer, c.expected);
    EXPECT_EQ(choice.error, "");
  }
}

TEST(RendererChoice, AnUnknownSettingIsRefusedWithTheChoices) {
  const RendererChoice choice = chooseRenderer({"opengl", nullptr, true, true});
  EXPECT_EQ(choice.error,
            "rivuk: RIVUK_RENDERER=opengl is not a renderer; use software or accelerated");
}

TEST(RendererChoice, MesaBooleans) {
  for (const char* on : {"1", "true", "True", "y", "YES"}) EXPECT_TRUE(settingIsOn(on)) << on;
  for (const char* off : {"0", "false", "no", "", "2", "on"}) EXPECT_FALSE(settingIsOn(off)) << off;
  EXPECT_FALSE(settingIsOn(nullptr));
}

TEST(VideoDriver, TheUnseenDriversOnlyWhenNamedAlone) {
  struct Case {
    const char* driver;
    const char* requested;
    bool accepted;
  };
  const Case cases[] = {
      {"x11", nullptr, true},
      {"wayland", nullptr, true},
      {"kmsdrm", nullptr, true},
      {"offscreen", nullptr, false},
      {"dummy", nullptr, false},
      {"evdev", nullptr, false},
      {"offscreen", "", false},
      {"offscreen", "x11", false},
      {"offscreen", "offscreen", true},
      {"dummy", "DUMMY", true},
      {"evdev", "evdev", true},
      {"offscreen", "offscreenx", false},
      // In a list it is only a fallback: a list never falls through to a driver unseen.
      {"offscreen", "x11,offscreen", false},
      {"dummy", "x11,dummy", false},
      {"evdev", "x11,evdev", false},
      {"dummy", "x11,dummy,wayland", false},
      {"offscreen", "offscreen,offscreen", false},
      {"offscreen", "offscreen,", false},
      {"x11", "x11,offscreen", true},
      {"wayland", "x11,wayland", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(videoDriverAccepted(c.driver, c.requested), c.accepted)
        << c.driver << " with SDL_VIDEODRIVER=" << (c.requested ? c.requested : "(unset)");
  }
}

TEST(VideoDriver, OnlyTheDisplaysTheEnvironmentNames) {
  using Drivers = std::vector<std::string>;
  EXPECT_EQ(videoDriversToTry(":0", nullptr, false), Drivers{"x11"});
  EXPECT_EQ(videoDriversToTry(":0", "wayland-0", false), (Drivers{"x11", "wayland"}));
  EXPECT_EQ(videoDriversToTry("", "wayland-0", false), Drivers{"wayland"});
  EXPECT_EQ(videoDriversToTry(nullptr, nullptr, true), Drivers{"kmsdrm"});
  EXPECT_EQ(videoDriversToTry("", "", false), Drivers{});
}

}  // namespace
}  // namespace rivuk
