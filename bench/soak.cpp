// A soak on the headless console: ten thousand idle returns from the category menu and ten
// thousand species visits, with the process's memory measured after a warm-up and again at
// the end. Heap in use must not grow; the figures are printed for the record.
//
// Usage: rivuk-soak [visits]   (default 10000)

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/run_guide.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/key_script.h"

namespace rivuk {
namespace {

struct Memory {
  std::size_t heapBytes;
  long residentKiB;
};

Memory measure() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return {mallinfo2().uordblks, resident * (sysconf(_SC_PAGESIZE) / 1024)};
}

// Polls the headless platform and takes the memory at two chosen polls.
class MeasuredPlatform final : public Platform {
 public:
  MeasuredPlatform(HeadlessPlatform& inner, std::uint64_t first, std::uint64_t second)
      : inner_(inner), first_(first), second_(second) {}

  // One poll at a time, so that the memory is taken at exactly the chosen polls.
  PollResult poll(const DisplayState& display, KeyIntercept& intercept, std::uint64_t) override {
    const std::uint64_t next = inner_.polls() + 1;
    if (next == first_) before = measure();
    if (next == second_) after = measure();
    return inner_.poll(display, intercept, 1);
  }
  void deliver(KeySink& keys) override { inner_.deliver(keys); }
  void discardKeys() override { inner_.discardKeys(); }
  DataFiles& dataFiles() override { return inner_.dataFiles(); }
  bool canShowGraphics() const override { return true; }
  bool standardInputIsConsole() const override { return false; }
  bool standardOutputIsConsole() const override { return false; }
  void writeStandardOutput(std::string_view bytes) override { inner_.writeStandardOutput(bytes); }
  void pause(const DisplayState& d, std::chrono::milliseconds t) override { inner_.pause(d, t); }
  bool consoleClosed() const override { return false; }
  void restoreStartMode(const DisplayState& d, std::string_view report) override {
    inner_.restoreStartMode(d, report);
  }

  Memory before{}, after{};

 private:
  HeadlessPlatform& inner_;
  std::uint64_t first_, second_;
};

std::string repeated(const std::string& words, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += words;
  return out;
}

// A folder with an idle limit of 5 polls and a blank title picture.
std::filesystem::path makeDataFolder() {
  char name[] = "/tmp/rivuk-soak-XXXXXX";
  const std::filesystem::path dir = mkdtemp(name);
  std::ofstream(dir / "TIMEOUT.DAT", std::ios::binary) << "5\r\n";
  std::string picture = {'\xFD', '\x00', '\xB8', '\x00', '\x00', '\x00', '\x40'};
  picture.resize(7 + 16384, '\0');
  std::ofstream(dir / "SPRTTITL.PIC", std::ios::binary) << picture;
  return dir;
}

}  // namespace
}  // namespace rivuk

int main(int argc, char** argv) {
  using namespace rivuk;
  const int visits = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int warmUp = 1000;
  // An idle return: species 7, then the category menu left alone for its 5 polls.
  const std::string idleReturn = " 7 enter wait:5";
  // A visit: species 7, each of its screens in turn, then back to the species menu.
  const std::string visit = " 7 enter 1 x 2 x 3 x 4";
  const std::string words = "space" + repeated(idleReturn + visit, warmUp) + " wait:1" +
                            repeated(idleReturn + visit, visits) + " wait:1";
  const auto script = parseKeyScript(words);
  // The first key after the warm-up: one for the title, two for each idle return and nine
  // for each visit.
  const std::uint64_t warmEnd = script->keys[1 + 11 * static_cast<std::size_t>(warmUp)].poll;
  HeadlessPlatform headless(script->keys, script->endPoll - 1);
  MeasuredPlatform platform(headless, warmEnd, script->endPoll - 1);

  const auto dir = makeDataFolder();
  const auto home = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  runGuide(platform);
  std::filesystem::current_path(home);
  std::filesystem::remove_all(dir);

  std::printf("soak: %d idle returns from the category menu and %d species visits, %llu polls\n",
              visits, visits, static_cast<unsigned long long>(headless.polls()));
  std::printf("heap in use: %zu bytes after %d warm-up rounds, %zu bytes at the end\n",
              platform.before.heapBytes, warmUp, platform.after.heapBytes);
  std::printf("resident: %ld KiB after the warm-up, %ld KiB at the end\n",
              platform.before.residentKiB, platform.after.residentKiB);
  if (platform.after.heapBytes > platform.before.heapBytes) {
    std::printf("FAILED: the heap grew\n");
    return 1;
  }
  std::printf("soak: the heap held steady\n");
  return 0;
}
