/*
 * Checks how the program decides on a window display: whether it fills the screen, where the
 * window module is looked for, whether the environment names a desktop, and what is reported when
 * the module cannot be had. The first two are functions of their arguments alone. The others read
 * the process environment, so those tests set it through a scoped guard that restores it, and they
 * rely on no other thread using the environment meanwhile.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/display_choice.h"
#include "app/window_loader.h"
#include "platform/graphical_display.h"

namespace rivuk {
namespace {

TEST(WindowOptions, FullScreenUnlessWindowedIsOne) {
  EXPECT_TRUE(windowFullScreen(nullptr));
  EXPECT_TRUE(windowFullScreen(""));
  EXPECT_TRUE(windowFullScreen("0"));
  EXPECT_FALSE(windowFullScreen("1"));
}

TEST(WindowModule, IsLookedForBesideTheProgramThenWhereTheInstallPutsIt) {
  using Paths = std::vector<std::string>;
  EXPECT_EQ(
      windowModulePaths("/opt/rivuk/bin/rivuk", "../lib/rivuk"),
      (Paths{"/opt/rivuk/bin/rivuk-window.so", "/opt/rivuk/bin/../lib/rivuk/rivuk-window.so"}));
  // A slash at the end of the install folder is not doubled in the path.
  EXPECT_EQ(windowModulePaths("/usr/bin/rivuk", "../lib/rivuk/"),
            (Paths{"/usr/bin/rivuk-window.so", "/usr/bin/../lib/rivuk/rivuk-window.so"}));
  // An empty install folder adds no second path.
  EXPECT_EQ(windowModulePaths("/build/app/rivuk", ""), (Paths{"/build/app/rivuk-window.so"}));
  EXPECT_EQ(windowModulePaths("", "../lib/rivuk"), Paths{}) << "no executable path known";
}

// Sets an environment variable for the length of a test, and puts it back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The value is copied at once, because the pointer from getenv() may no longer hold after
    // setenv() or unsetenv().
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
  // Not copied, so the name must outlive the guard; the tests pass literals.
  const char* name_;
  // Empty when the variable was unset, which the destructor must tell from a variable set to an
  // empty string.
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
    // ttyname() returns null when standard input is no terminal, hence the test before the string
    // is built.
    const char* tty = ttyname(0);
    if (tty && std::string(tty).starts_with("/dev/tty")) GTEST_SKIP() << "run on a console";
    EXPECT_FALSE(graphicalDisplayAvailable());
  }
}

}  // namespace
}  // namespace rivuk

namespace rivuk {
namespace {

// This test program has no window module beside it, as a build without SDL has none.
TEST(WindowModule, WithoutItTheWindowIsNotAvailableAndSaysWhy) {
  // With a desktop named, the missing module is what is left to stop the window.
  ScopedEnv display("DISPLAY", ":0");
  const DisplayChoice choice = chooseDisplay("window", nullptr);
  EXPECT_EQ(choice.platform, nullptr);
  EXPECT_NE(choice.error.find("has no window display"), std::string::npos) << choice.error;
  EXPECT_NE(choice.error.find("rivuk-window.so"), std::string::npos) << choice.error;
}

}  // namespace
}  // namespace rivuk
