/*
 * Checks how a setting's text selects full screen, and how the environment decides whether a
 * graphical display is there. A helper changes the variables and restores them on leaving its
 * scope.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/window/window_platform.h"

namespace rivuk {
namespace {

TEST(WindowOptions, FullScreenUnlessWindowedIsOne) {
  EXPECT_TRUE(windowOptionsFrom(nullptr).fullScreen);
  EXPECT_TRUE(windowOptionsFrom("").fullScreen);
  EXPECT_TRUE(windowOptionsFrom("0").fullScreen);
  EXPECT_FALSE(windowOptionsFrom("1").fullScreen);
}

// Sets an environment variable for the length of a test, and puts it back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string, because the setenv below may invalidate the pointer from getenv. An
    // unset variable leaves old_ without a value, which the destructor tells apart from one set to
    // "".
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(WindowOptions, AGraphicalDisplayIsADesktopNamedInTheEnvironment) {
  {
    ScopedEnv x("DISPLAY", ":0");
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    EXPECT_TRUE(graphicalDisplayAvailable());
  }
  {
    ScopedEnv x("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_TRUE(graphicalDisplayAvailable());
  }
  {
    // No desktop, and the test's standard input is no virtual console.
    ScopedEnv x("DISPLAY", "");
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    const char* tty = ttyname(0);
    // On a virtual console the answer expected below need not hold, so the test is skipped there.
    // ttyname gives null when standard input is no terminal.
    if (tty && std::string(tty).starts_with("/dev/tty")) GTEST_SKIP() << "run on a console";
    EXPECT_FALSE(graphicalDisplayAvailable());
  }
}

}  // namespace
}  // namespace rivuk
