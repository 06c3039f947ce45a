// rivuk-screenshot: runs the guide on the headless console with a script of keys and writes
// the screen it reaches as a PNG, drawn by the window display's own renderer.
//
//   rivuk-screenshot [--scale N] [--keys "space 7 enter 2"] [--border] [--blink-off] OUT.png
//
// It runs in the current folder, which holds the data files (TIMEOUT.DAT, SPRTTITL.PIC).
// The keys come one a poll, as RIVUK_KEYS takes them; the picture is the screen as it stands
// when they are used up (or when the guide ends on its own, a failure report on it).
// The PNG is at 4:3 with square pixels: at scale N every picture column is N pixels wide
// and the 200 rows are spread evenly over 3/4 of that width (320 x 200 at scale 1 becomes
// 320 x 240, every fifth row twice). --border adds the border band around the picture;
// --blink-off shows blinking cells in their off phase.

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/data_file_hint.h"
#include "app/standard_streams.h"
#include "app/run_guide.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/key_script.h"
#include "platform/render/screen_renderer.h"
#include "tools/picture/picture_codec.h"
#include "tools/picture/png_file.h"

namespace {

using namespace rivuk;

constexpr int kMaxScale = 16;

struct Options {
  int scale = 1;
  std::string keys;
  bool border = false;
  BlinkPhase phase = BlinkPhase::On;
  std::string out;
};

constexpr ProgramInfo kProgram{
    "rivuk-screenshot",
    "usage: rivuk-screenshot [--scale N] [--keys \"space 7 enter\"] [--border] [--blink-off] "
    "OUT.png\n"
    "Runs the guide in memory in the current folder, which holds its data files, types the\n"
    "keys one a poll, and writes the screen they reach as a PNG of 320N x 240N, drawn the way\n"
    "the window draws it.\n"
    "  --scale N     picture columns N pixels wide, 1 to 16 (1)\n"
    "  --keys KEYS   the keys, as RIVUK_KEYS takes them (none)\n"
    "  --border      the border band around the picture\n"
    "  --blink-off   blinking cells in their off phase\n"
    "A data file the guide cannot read is named on standard error, and the PNG shows the\n"
    "guide's report, as a visitor would see it.\n"
    "Exit status: 0 when the PNG is written (a report on it too); 1 when it cannot be\n"
    "written; 2 for a wrong argument.\n"
    "See rivuk-screenshot(1).\n"};

bool parseScale(std::string_view text, int& scale) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), scale);
  return ec == std::errc{} && end == text.data() + text.size() && scale >= 1 &&
         scale <= kMaxScale;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The options, or what is wrong with them, naming the argument.
std::optional<std::string> parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if ((arg == "--scale" || arg == "--keys") && !hasValue) {
      return quoted(arg) + (arg == "--scale" ? " needs a number from 1 to 16" : " needs the keys");
    }
    if (arg == "--scale") {
      const std::string_view value = argv[++i];
      if (!parseScale(value, options.scale)) {
        return quoted("--scale " + std::string(value)) +
               ": the scale is a whole number from 1 to " + std::to_string(kMaxScale);
      }
    } else if (arg == "--keys") {
      options.keys = argv[++i];
    } else if (arg == "--border") {
      options.border = true;
    } else if (arg == "--blink-off") {
      options.phase = BlinkPhase::Off;
    } else if (arg.starts_with("-")) {
      return "unknown option " + quoted(arg);
    } else if (!options.out.empty()) {
      return quoted(arg) + ": it writes one PNG, and " + quoted(options.out) + " is that one";
    } else {
      options.out = arg;
    }
  }
  if (options.out.empty()) return std::string("the PNG to write (OUT.png) is missing");
  return std::nullopt;
}

picture::RgbImage toImage(const Frame& frame) {
  picture::RgbImage image;
  image.width = frame.width;
  image.height = frame.height;
  image.rgb.reserve(frame.pixels.size() * 3);
  for (const std::uint32_t p : frame.pixels) {
    image.rgb.push_back(static_cast<std::uint8_t>(p >> 16));
    image.rgb.push_back(static_cast<std::uint8_t>(p >> 8));
    image.rgb.push_back(static_cast<std::uint8_t>(p));
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (!openMissingStandardStreams()) return 1;
  if (const auto status = answerHelpOrVersion(argc, argv, kProgram)) return *status;
  Options options;
  if (const auto wrong = parseOptions(argc, argv, options)) return wrongArgument(kProgram, *wrong);
  std::string error;
  const auto script = parseKeyScript(options.keys, 1, &error);
  if (!script) return wrongArgument(kProgram, "--keys: " + error);

  // The console counts as interactive, so that a failure report shows on the screen as a
  // visitor would see it; the end of the keys answers any prompt. A screenshot of the report
  // is a real use, so it is no failure here, but a data file the guide could not read is
  // named on standard error as the guide names it, so that a missing one is not missed.
  HeadlessPlatform platform(script->keys, script->endPoll);
  runGuide(platform, nullptr, &explainDataFile);

  const DisplayState& display = platform.finalDisplay();
  const Frame frame = options.border ? renderScreen(display, options.phase)
                                     : renderPicture(display, options.phase);
  if (!picture::writePng(options.out, toImage(scaleTo4By3(frame, options.scale)), &error)) {
    std::fprintf(stderr, "rivuk-screenshot: %s: %s\n", options.out.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
