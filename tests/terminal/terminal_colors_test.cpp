#include "platform/terminal/terminal_colors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#define NCURSES_NOMACROS 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace rivuk {
namespace {

TEST(TerminalColors, CgaNumbersBecomeThePaletteNumbersOfTheSameColour) {
  // CGA: 1 blue, 3 cyan, 4 red, 6 brown; the terminal's palette: 4 blue, 6 cyan, 1 red, 3 yellow.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int cga = 0; cga < 16; ++cga) EXPECT_EQ(ansiColorFor(cga), expected[cga]) << cga;
}

TEST(TerminalColors, EachDepthGetsItsOwnColourNumbers) {
  struct Case {
    std::uint8_t foreground, background;
    ColorDepth depth;
    TerminalColors expected;
  };
  const Case cases[] = {
      {15, 1, ColorDepth::Sixteen, {15, 4, false}},  // bright white on blue
      {14, 3, ColorDepth::Sixteen, {11, 6, false}},  // yellow on cyan
      {6, 9, ColorDepth::Sixteen, {3, 12, false}},   // brown on light blue
      {15, 1, ColorDepth::Eight, {7, 4, true}},      // bright through bold
      {8, 0, ColorDepth::Eight, {0, 0, true}},
      {7, 12, ColorDepth::Eight, {7, 1, false}},                 // no bright backgrounds
      {15, 1, ColorDepth::Direct, {0xFFFFFF, 0x0001AA, false}},  // blue kept off it too
      {6, 14, ColorDepth::Direct, {0xAA5500, 0xFFFF55, false}},
      {0, 8, ColorDepth::Direct, {0x010101, 0x555555, false}},  // black kept off the palette
      {kDefaultColor, kDefaultColor, ColorDepth::Sixteen, {-1, -1, false}},
      {kDefaultColor, kDefaultColor, ColorDepth::Eight, {-1, -1, false}},
  };
  for (const Case& c : cases) {
    const TerminalColors got = terminalColorsFor(c.foreground, c.background, c.depth);
    EXPECT_EQ(got, c.expected) << int(c.foreground) << " on " << int(c.background) << " depth "
                               << int(c.depth) << ": got " << got.foreground << ", "
                               << got.background << ", bold " << got.bold;
  }
}

// What a direct-colour terminfo entry sends for a colour number, as the terminal gets it.
std::string sequenceFor(const char* entry, const char* capability, int color) {
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  int error = 0;
  if (setupterm(entry, devNull, &error) != OK) {
    ::close(devNull);
    return "no terminfo entry " + std::string(entry) + " (Debian ncurses-term)";
  }
  char* format = tigetstr(capability);
  std::string sequence = format ? tiparm(format, color) : "no " + std::string(capability);
  del_curterm(cur_term);
  ::close(devNull);
  return sequence;
}

TEST(TerminalColors, DirectColourEntriesSendBlackAndBlueAsRgb) {
  // xterm-direct sends numbers below 8 to the palette, xterm-direct256 those below 256: black
  // (0) and blue (0x0000AA) among them.
  for (const char* entry : {"xterm-direct", "xterm-direct256"}) {
    EXPECT_EQ(sequenceFor(entry, "setab", terminalColorFor(0, ColorDepth::Direct)),
              "\x1b[48:2::1:1:1m")
        << entry;
    EXPECT_EQ(sequenceFor(entry, "setaf", terminalColorFor(0, ColorDepth::Direct)),
              "\x1b[38:2::1:1:1m")
        << entry;
    EXPECT_EQ(sequenceFor(entry, "setab", terminalColorFor(1, ColorDepth::Direct)),
              "\x1b[48:2::0:1:170m")
        << entry;
  }
}

}  // namespace
}  // namespace rivuk
