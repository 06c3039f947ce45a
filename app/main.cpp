// rivuk: the guide to thirty salt-water sport fish and their state records.

#include <cstdio>
#include <cstdlib>

#include "app/display_choice.h"
#include "app/run_guide.h"

int main(int argc, char**) {
  if (argc > 1) {
    std::fputs("rivuk takes no arguments; its settings are TIMEOUT.DAT and RIVUK_DISPLAY\n",
               stderr);
    return 2;
  }
  rivuk::DisplayChoice choice =
      rivuk::chooseDisplay(std::getenv("RIVUK_DISPLAY"), std::getenv("RIVUK_KEYS"));
  if (!choice.platform) {
    std::fprintf(stderr, "%s\n", choice.error.c_str());
    return 1;
  }
  return rivuk::runGuide(*choice.platform);
}
