// Rendering one frame of the window display: the display state of a screen turned into the
// 320 x 200 picture the window uploads, for the species menu (text), the title picture
// (graphics) and a failure report over it (graphics with console text).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <limits>

#include "console/console.h"
#include "console/memory_image.h"
#include "guide/species_menu.h"
#include "platform/headless/headless_platform.h"
#include "platform/render/screen_renderer.h"

namespace rivuk {
namespace {

constexpr std::uint64_t kEndless = std::numeric_limits<std::uint64_t>::max();

DisplayState speciesMenu() {
  HeadlessPlatform platform({}, kEndless);
  Console console(platform);
  GuideState state;
  state.idleLimit = 1;
  runSpeciesMenu(console, state);
  return console.display();
}

DisplayState titlePicture(bool withReport) {
  const auto home = std::filesystem::current_path();
  std::filesystem::current_path(RIVUK_DATA_DIR);
  HeadlessPlatform platform({}, kEndless);
  platform.setStandardInputIsConsole(false);
  Console console(platform);
  console.setGraphicsMode(kTitleScreenSite);
  console.graphics().setBackgroundColor(1);
  loadMemoryImage(console, "SPRTTITL.PIC", kTitleScreenSite);
  std::filesystem::current_path(home);
  if (withReport) {
    try {
      console.raiseFailure(FailureCode::FileNotFound, kIdleLimitFileSite);
    } catch (const ProgramEnding&) {
    }
  }
  return console.display();
}

void render(benchmark::State& run, const DisplayState& display) {
  for (auto _ : run) benchmark::DoNotOptimize(renderPicture(display, BlinkPhase::On));
}

void renderSpeciesMenu(benchmark::State& run) { render(run, speciesMenu()); }
void renderTitlePicture(benchmark::State& run) { render(run, titlePicture(false)); }
void renderFailureReport(benchmark::State& run) { render(run, titlePicture(true)); }
BENCHMARK(renderSpeciesMenu);
BENCHMARK(renderTitlePicture);
BENCHMARK(renderFailureReport);

// The screenshot tool's frame: border band and 4:3 scaling at scale 3.
void renderScreenshotAtScale3(benchmark::State& run) {
  const DisplayState display = speciesMenu();
  for (auto _ : run) {
    benchmark::DoNotOptimize(scaleTo4By3(renderScreen(display, BlinkPhase::On), 3));
  }
}
BENCHMARK(renderScreenshotAtScale3);

}  // namespace
}  // namespace rivuk
