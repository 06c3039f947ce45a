// Rendering one frame of the window display: the display state of a screen turned into the
// 320 x 200 picture the window uploads, for the species menu (text), the title picture
// (graphics) and a failure report over it (graphics with console text); and the title
// picture as a terminal's image.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <limits>

#include "console/console.h"
#include "console/memory_image.h"
#include "guide/species_menu.h"
#include "platform/headless/headless_platform.h"
#include "platform/render/screen_renderer.h"
#include "platform/terminal/terminal_picture.h"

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

// The title picture as a terminal's image at 100 x 40 cells: the largest 4:3 rectangle, its
// columns kept even, encoded for kitty (9 x 18 pixel cells) and as sixel (6 x 13).
void terminalImage(benchmark::State& run, PictureProtocol protocol, CellPixels cells) {
  const DisplayState display = titlePicture(false);
  const TerminalFrame frame = composeFrame(display, {40, 100}, true);
  std::size_t bytes = 0;
  for (auto _ : run) {
    const PictureUpdate update = composePicture(display, frame, protocol, cells, {}, true);
    bytes = update.afterCells.size();
    benchmark::DoNotOptimize(bytes);
  }
  run.counters["bytes"] = static_cast<double>(bytes);
}
void kittyImage100x40(benchmark::State& run) {
  terminalImage(run, PictureProtocol::Kitty, {9, 18});
}
void sixelImage100x40(benchmark::State& run) {
  terminalImage(run, PictureProtocol::Sixel, {6, 13});
}
BENCHMARK(kittyImage100x40)->Unit(benchmark::kMillisecond);
BENCHMARK(sixelImage100x40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rivuk
