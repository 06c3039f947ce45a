// The console model's hot paths: one poll with no key waiting (the idle guide does nothing
// else), the break check, and the text-screen operations the screens are drawn with.

#include <benchmark/benchmark.h>

#include <limits>

#include "console/console.h"
#include "guide/idle_wait.h"
#include "platform/headless/headless_platform.h"

namespace rivuk {
namespace {

constexpr std::uint64_t kEndless = std::numeric_limits<std::uint64_t>::max();

void pollWithNoKey(benchmark::State& run) {
  HeadlessPlatform platform({}, kEndless);
  Console console(platform);
  for (auto _ : run) benchmark::DoNotOptimize(console.pollKey());
}
BENCHMARK(pollWithNoKey);

void breakCheckWithNoRequest(benchmark::State& run) {
  HeadlessPlatform platform({}, kEndless);
  Console console(platform);
  for (auto _ : run) console.breakCheck();
}
BENCHMARK(breakCheckWithNoRequest);

// A counted wait that runs 1000 polls to its limit: the cost of one idle second. Argument 1:
// the platform lets the empty polls pass in one turn, as the sleeping displays do; 0: one
// poll a turn.
void countedWaitOf1000Polls(benchmark::State& run) {
  HeadlessPlatform platform({}, kEndless);
  platform.setOnePollAtATime(run.range(0) == 0);
  Console console(platform);
  GuideState state;
  state.idleLimit = 1000;
  for (auto _ : run) {
    benchmark::DoNotOptimize(waitForKeyOrIdle(console, state, state.menuIdleCount));
  }
  run.SetItemsProcessed(run.iterations() * 1000);
}
BENCHMARK(countedWaitOf1000Polls)->Arg(0)->Arg(1);

void clearAndBand(benchmark::State& run) {
  DisplayState display;
  TextScreen text(display);
  text.setTextMode(40);
  const std::string band = repeatChar(160, 255);
  for (auto _ : run) {
    text.setColors(15, 1, 1);
    text.clear();
    text.setColors(14, 3);
    text.locate(1, 1);
    text.printLine(band);
    benchmark::DoNotOptimize(display.cells.data());
  }
}
BENCHMARK(clearAndBand);

void scrollTheWindow(benchmark::State& run) {
  DisplayState display;
  TextScreen text(display);
  text.setTextMode(40);
  text.locate(24, 1);
  for (auto _ : run) {
    text.printLine("A LINE OF TEXT THAT SCROLLS");
    benchmark::DoNotOptimize(display.cells.data());
  }
}
BENCHMARK(scrollTheWindow);

}  // namespace
}  // namespace rivuk
