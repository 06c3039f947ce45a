/*
 * Pins down which renderer is chosen, which video drivers are tried and accepted, and whether a
 * session bus would be launched. The functions take settings and machine facts as arguments, so
 * the tables can cover combinations the test machine does not have. Null stands for an unset
 * setting and is checked apart from an empty one, since the two do not count alike everywhere.
 * Only the session bus test needs real files, which it makes in a temporary folder.
 */
#include "platform/window/renderer_choice.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/window/video_driver.h"

namespace rivuk {
namespace {

TEST(RendererChoice, AcceleratedOnlyWhereTheGlIsReallyAccelerated) {
  struct Case {
    const char* name;
    RendererFacts facts;
    Renderer expected;
  };
  // The facts are positional: RIVUK_RENDERER, Mesa's switch, a render node, an X server that hands
  // out buffers, and a driver that draws only through GL, left at its default where omitted. The
  // rows fix the precedence: the last fact wins, then RIVUK_RENDERER, then Mesa's switch, and
  // after those both the node and the X server are needed. So {"accelerated", "1", false, false}
  // still gives Accelerated.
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
  // The machine facts here would allow acceleration, so the setting alone causes the refusal. The
  // whole message is compared, wording included.
  EXPECT_EQ(choice.error,
            "rivuk: RIVUK_RENDERER=opengl is not a renderer; use software or accelerated");
}

TEST(RendererChoice, MesaBooleans) {
  for (const char* on : {"1", "true", "True", "y", "YES"}) EXPECT_TRUE(settingIsOn(on)) << on;
  // "2" and "on" count as off, so the function cannot simply test for a non-zero number.
  for (const char* off : {"0", "false", "no", "", "2", "on"}) EXPECT_FALSE(settingIsOn(off)) << off;
  EXPECT_FALSE(settingIsOn(nullptr));
}

TEST(VideoDriver, TheUnseenDriversOnlyWhenNamedAlone) {
  struct Case {
    const char* driver;
    const char* requested;
    bool accepted;
  };
  // For an unseen driver the whole setting must equal its name, ignoring case: "DUMMY" passes,
  // "offscreenx" does not. Splitting at commas and matching one entry would accept "offscreen,"
  // and "offscreen,offscreen", which must be refused.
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
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(videoDriversToTry(":0", "wayland-0", false), (Drivers{"x11", "wayland"}));
  EXPECT_EQ(videoDriversToTry("", "wayland-0", false), Drivers{"wayland"});
  EXPECT_EQ(videoDriversToTry(nullptr, nullptr, true), Drivers{"kmsdrm"});
  EXPECT_EQ(videoDriversToTry("", "", false), Drivers{});
}

TEST(VideoDriver, ASessionBusIsLaunchedOnlyWhereNoneIsKnown) {
  char folder[] = "/tmp/rivuk-bus-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string base(folder);
  const std::string none = base + "/none", file = base + "/file", socketDir = base + "/socket";
  for (const std::string& dir : {none, file, socketDir}) ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  std::FILE* plain = std::fopen((file + "/bus").c_str(), "w");
  ASSERT_NE(plain, nullptr);
  std::fclose(plain);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string busPath = socketDir + "/bus";
  ASSERT_LT(busPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, busPath.c_str(), busPath.size() + 1);
  // Binding creates the socket file. Nothing listens on it, so the expected answer cannot depend
  // on a connection succeeding.
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  struct Case {
    const char* name;
    const char* address;
    const char* runtimeDir;
    bool launched;
  };
  const Case cases[] = {
      {"an address given", "unix:path=/run/user/1000/bus", nullptr, false},
      {"an empty address: libdbus's error, nothing launched", "", nullptr, false},
      {"no address and no runtime folder", nullptr, nullptr, true},
      {"no address and an empty runtime folder setting", nullptr, "", true},
      {"no bus in the runtime folder", nullptr, none.c_str(), true},
      {"a plain file named bus", nullptr, file.c_str(), true},
      {"the user's bus socket", nullptr, socketDir.c_str(), false},
      {"the user's bus, and an address given", "unix:path=/x", socketDir.c_str(), false},
  };
  for (const Case& c : cases) {
    // EXPECT and not ASSERT, because a failed case must not return before the clean-up below.
    EXPECT_EQ(sessionBusWouldBeLaunched(c.address, c.runtimeDir), c.launched) << c.name;
  }
  close(listener);
  unlink(busPath.c_str());
  unlink((file + "/bus").c_str());
  // rmdir removes only empty folders, so the bus files go first and base comes last.
  for (const std::string& dir : {none, file, socketDir, base}) rmdir(dir.c_str());
}

}  // namespace
}  // namespace rivuk
