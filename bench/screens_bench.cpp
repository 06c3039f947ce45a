// Drawing each kind of screen in the console model, as the guide draws it: the species menu,
// a category menu, an information screen, and the title screen's picture and idle limit read
// from their files. Each menu runs with an idle limit of one poll, so it returns right after
// drawing; that one poll is part of the figure.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "console/console.h"
#include "console/memory_image.h"
#include "guide/category_menu.h"
#include "guide/idle_limit_file.h"
#include "guide/info_screen.h"
#include "guide/species_menu.h"
#include "platform/headless/headless_platform.h"

namespace rivuk {
namespace {

constexpr std::uint64_t kEndless = std::numeric_limits<std::uint64_t>::max();

struct Guide {
  HeadlessPlatform platform{{}, kEndless};
  Console console{platform};
  GuideState state;
  Guide() { state.idleLimit = 1; }
};

void speciesMenu(benchmark::State& run) {
  Guide g;
  for (auto _ : run) benchmark::DoNotOptimize(runSpeciesMenu(g.console, g.state));
}
BENCHMARK(speciesMenu);

void categoryMenu(benchmark::State& run) {
  Guide g;
  runSpeciesMenu(g.console, g.state);
  g.state.currentHeaderName = "CHANNEL BASS";
  for (auto _ : run) benchmark::DoNotOptimize(runCategoryMenu(g.console, g.state));
}
BENCHMARK(categoryMenu);

void informationScreen(benchmark::State& run) {
  Guide g;
  runSpeciesMenu(g.console, g.state);
  const InfoScreen& screen = SpeciesCatalogue::find(26)->screen(Category::BaitAndMethod);
  for (auto _ : run) showInfoScreen(g.console, g.state, screen);
}
BENCHMARK(informationScreen);

// The title screen's work apart from its wait: the graphics screen, the idle-limit file and
// the picture, read from the shipped data files.
void titlePictureAndIdleLimit(benchmark::State& run) {
  const auto home = std::filesystem::current_path();
  std::filesystem::current_path(RIVUK_DATA_DIR);
  Guide g;
  for (auto _ : run) {
    g.console.text().setTextMode(40);
    g.console.setGraphicsMode(kTitleScreenSite);
    g.console.graphics().setBackgroundColor(1);
    readIdleLimit(g.console, g.state);
    loadMemoryImage(g.console, "SPRTTITL.PIC", kTitleScreenSite);
  }
  std::filesystem::current_path(home);
}
BENCHMARK(titlePictureAndIdleLimit);

}  // namespace
}  // namespace rivuk
