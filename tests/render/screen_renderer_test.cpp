/*
 * Builds display states by hand, renders them to frames of 0xRRGGBB pixels and compares single
 * pixels or whole 8 x 8 cells with the colours a CGA screen would show. Two helpers make a blank
 * text screen or an empty graphics screen, each test pokes in the few cells or frame buffer bytes
 * it is about, and two more read a cell back out of the frame. Most tests look at the bare
 * picture; the last two cover the border band around it and the stretch to 4:3. Blink phases and
 * times are passed in, so nothing here waits on a clock.
 */
#include "platform/render/screen_renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace rivuk {
namespace {

using std::chrono::milliseconds;

// The low four bits of an attribute choose the ink and the next three the background, so 0x1F is
// bright white on blue and 0x3E yellow on cyan.
constexpr std::uint32_t kBlack = 0x000000, kBlue = 0x0000AA, kCyan = 0x00AAAA,
                        kLightCyan = 0x55FFFF, kLightMagenta = 0xFF55FF, kYellow = 0xFFFF55,
                        kBrightWhite = 0xFFFFFF, kGrey = 0xAAAAAA;

// A 40-column text screen of blanks in `attribute`, with a border.
DisplayState textScreen(std::uint8_t attribute = 0x1F, std::uint8_t border = 1,
                        int columns = 40) {
  DisplayState d;
  d.mode = DisplayMode::Text;
  d.columns = columns;
  d.border = border;
  d.cells.fill(ScreenCell{32, attribute});
  return d;
}

DisplayState graphicsScreen(std::uint8_t background = 1) {
  DisplayState d;
  d.mode = DisplayMode::Graphics;
  // Pixel value 0 shows in this colour, and so does the border of a graphics screen.
  d.backgroundColor = background;
  d.overlay.fill(ScreenCell{0, 0});  // as the switch into the graphics screen leaves it
  return d;
}

// The 8 x 8 pixels of the cell at (row, column), 1-based, as a picture of '#' (ink) and
// '.' (anything else), one text row per pixel row.
std::string cellPicture(const Frame& f, int row, int column, std::uint32_t ink) {
  std::string out;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Cell (3, 5) starts at pixel (32, 16). This holds only for the unscaled picture without its
      // border; in a frame from renderScreen the band would shift every cell.
      out += f.at((column - 1) * 8 + x, (row - 1) * 8 + y) == ink ? '#' : '.';
    }
    out += '\n';
  }
  return out;
}

// Every pixel of the cell has this colour.
bool cellIs(const Frame& f, int row, int column, std::uint32_t rgb) {
  // Blank cells are checked this way too, by passing the background colour as the ink.
  std::string solid;
  for (int y = 0; y < 8; ++y) solid += "########\n";
  return cellPicture(f, row, column, rgb) == solid;
}

TEST(ScreenRenderer, TextCellShowsItsGlyphInForegroundOnBackground) {
  DisplayState d = textScreen();
  d.cell(3, 5) = ScreenCell{220, 0x1F};  // lower half block, bright white on blue
  d.cell(3, 6) = ScreenCell{221, 0x1F};  // left half block
  d.cell(3, 7) = ScreenCell{'A', 0x1F};
  const Frame f = renderPicture(d, BlinkPhase::On);
  ASSERT_EQ(f.width, 320);
  ASSERT_EQ(f.height, 200);
  EXPECT_EQ(cellPicture(f, 3, 5, kBrightWhite),
            "........\n........\n........\n........\n"
            "########\n########\n########\n########\n");
  EXPECT_EQ(cellPicture(f, 3, 6, kBrightWhite),
            "####....\n####....\n####....\n####....\n"
            "####....\n####....\n####....\n####....\n");
  // The rest of those cells is blue, and a letter has ink on blue.
  EXPECT_EQ(f.at(32, 16), kBlue);
  // x = 44 is the fifth pixel of column 6, the first one right of the half block's edge.
  EXPECT_EQ(f.at(44, 16), kBlue);
  // The letter is only compared with the blank cell beside it, so this test doesn't depend on the
  // exact shape of the glyph.
  EXPECT_NE(cellPicture(f, 3, 7, kBrightWhite), cellPicture(f, 3, 8, kBrightWhite));
  EXPECT_TRUE(cellIs(f, 3, 8, kBlue));
}

TEST(ScreenRenderer, CodesZeroAndTwoFiftyFiveAreBlank) {
  DisplayState d = textScreen(0x3E);  // the header band: yellow on cyan
  // Only the code changes; the cell keeps attribute 0x3E, so a blank has to come out cyan and not
  // black.
  d.cell(1, 1).code = 0;
  d.cell(1, 2).code = 255;
  d.cell(1, 3).code = 219;  // full block
  const Frame f = renderPicture(d, BlinkPhase::On);
  EXPECT_TRUE(cellIs(f, 1, 1, kCyan));
  EXPECT_TRUE(cellIs(f, 1, 2, kCyan));
  EXPECT_TRUE(cellIs(f, 1, 3, kYellow));
}

TEST(ScreenRenderer, SpeciesMenuBandIsYellowOnCyanAboveBodyText) {
  DisplayState d = textScreen(0x1F);
  // Four text rows are 32 pixel rows: y = 31 is the last of the band and y = 32 the first of the
  // body.
  for (int row = 1; row <= 4; ++row) {
    for (int column = 1; column <= 40; ++column) d.cell(row, column) = ScreenCell{255, 0x3E};
  }
  d.cell(2, 10) = ScreenCell{'S', 0x3E};
  d.cell(6, 1) = ScreenCell{'1', 0x1F};
  const Frame f = renderPicture(d, BlinkPhase::On);
  EXPECT_EQ(f.at(0, 0), kCyan);
  EXPECT_EQ(f.at(319, 31), kCyan);
  EXPECT_EQ(f.at(0, 32), kBlue);
  const std::string s = cellPicture(f, 2, 10, kYellow);
  EXPECT_NE(s.find('#'), std::string::npos);
  // Cell (2, 10) covers x 72 to 79 and y 8 to 15; no third colour may appear in it.
  for (int y = 8; y < 16; ++y) {
    for (int x = 72; x < 80; ++x) {
      const std::uint32_t p = f.at(x, y);
      EXPECT_TRUE(p == kYellow || p == kCyan) << x << "," << y;
    }
  }
  EXPECT_NE(cellPicture(f, 6, 1, kBrightWhite).find('#'), std::string::npos);
}

TEST(ScreenRenderer, BlinkingCellHidesItsGlyphInTheOffPhase) {
  DisplayState d = textScreen();
  // 0x9E is 0x1E with bit 7 set. That bit means blink and must not brighten the background, which
  // stays plain blue in the off phase.
  d.cell(10, 20) = ScreenCell{219, 0x9E};  // blinking yellow on blue
  d.cell(10, 21) = ScreenCell{219, 0x1E};  // the same without blink
  const Frame on = renderPicture(d, BlinkPhase::On);
  const Frame off = renderPicture(d, BlinkPhase::Off);
  EXPECT_TRUE(cellIs(on, 10, 20, kYellow));
  EXPECT_TRUE(cellIs(off, 10, 20, kBlue));
  EXPECT_TRUE(cellIs(on, 10, 21, kYellow));
  EXPECT_TRUE(cellIs(off, 10, 21, kYellow));
  EXPECT_TRUE(showsBlinkingCells(d));
  EXPECT_FALSE(showsBlinkingCells(textScreen()));
}

TEST(ScreenRenderer, BlinkTogglesAboutEveryEighthOfASixtyHertzSecondFrame) {
  // Eight frames at 60 Hz last 133.33 ms, so the phase changes between 133 and 134 ms and back
  // between 266 and 267 ms.
  EXPECT_EQ(blinkPhaseAt(milliseconds(0)), BlinkPhase::On);
  EXPECT_EQ(blinkPhaseAt(milliseconds(133)), BlinkPhase::On);
  EXPECT_EQ(blinkPhaseAt(milliseconds(134)), BlinkPhase::Off);
  EXPECT_EQ(blinkPhaseAt(milliseconds(266)), BlinkPhase::Off);
  EXPECT_EQ(blinkPhaseAt(milliseconds(267)), BlinkPhase::On);
  EXPECT_EQ(nextBlinkToggle(milliseconds(0)), std::chrono::nanoseconds(133'333'333));
  // The result is a point on the same time scale as the argument, not the time left: 140 ms gives
  // 266.67 ms, not 126.67 ms.
  EXPECT_EQ(nextBlinkToggle(milliseconds(140)), std::chrono::nanoseconds(266'666'666));
}

TEST(ScreenRenderer, EightyColumnScreenIsSixHundredFortyWide) {
  DisplayState d = textScreen(0x07, 0, 80);
  d.cell(25, 80) = ScreenCell{219, 0x0F};
  const Frame f = renderPicture(d, BlinkPhase::On);
  ASSERT_EQ(f.width, 640);
  EXPECT_TRUE(cellIs(f, 25, 80, kBrightWhite));
  EXPECT_TRUE(cellIs(f, 25, 79, kBlack));
}

TEST(ScreenRenderer, FrameBufferIsInterlacedTwoBitsAPixel) {
  DisplayState d = graphicsScreen(1);
  // 0x1B is 00 01 10 11 in binary, and the highest pair of bits is the leftmost pixel. A row takes
  // 80 bytes; even rows start at offset 0, odd rows at 8192.
  d.frameBuffer[0] = 0x1B;     // values 0 1 2 3 at the top-left of row 0
  d.frameBuffer[8192] = 0x1B;  // row 1
  d.frameBuffer[80] = 0xFF;    // row 2
  const Frame f = renderPicture(d, BlinkPhase::On);
  ASSERT_EQ(f.width, 320);
  for (int y : {0, 1}) {
    EXPECT_EQ(f.at(0, y), kBlue) << y;
    EXPECT_EQ(f.at(1, y), kLightCyan) << y;
    EXPECT_EQ(f.at(2, y), kLightMagenta) << y;
    EXPECT_EQ(f.at(3, y), kBrightWhite) << y;
    EXPECT_EQ(f.at(4, y), kBlue) << y;
  }
  for (int x = 0; x < 4; ++x) EXPECT_EQ(f.at(x, 2), kBrightWhite) << x;
  EXPECT_EQ(f.at(0, 3), kBlue);
  EXPECT_EQ(f.at(319, 199), kBlue);
}

TEST(ScreenRenderer, LastBytesOfEachBankFillTheBottomRows) {
  DisplayState d = graphicsScreen(0);
  // 7999 is 99 x 80 + 79, the last byte of the hundredth even row. It holds pixels 316 to 319, and
  // its lowest two bits are pixel 319.
  d.frameBuffer[7999] = 0x03;   // last pixel of row 198
  d.frameBuffer[16191] = 0xC0;  // first pixel of the last quarter byte of row 199
  const Frame f = renderPicture(d, BlinkPhase::On);
  EXPECT_EQ(f.at(319, 198), kBrightWhite);
  EXPECT_EQ(f.at(316, 199), kBrightWhite);
  EXPECT_EQ(f.at(317, 199), kBlack);
}

TEST(ScreenRenderer, ConsoleTextOverTheGraphicsScreenUsesItsPixelValue) {
  DisplayState d = graphicsScreen(1);
  std::fill(d.frameBuffer.begin(), d.frameBuffer.end(), std::uint8_t{0x55});  // all light cyan
  // The attribute of an overlay cell is a pixel value from the graphics palette, not a text
  // attribute: 3 is bright white here and 2 light magenta.
  d.overlayCell(2, 1) = ScreenCell{219, 3};
  d.overlayCell(2, 2) = ScreenCell{220, 2};
  // A space counts as text and covers the picture with value 0, unlike code 0, which lets the
  // picture through.
  d.overlayCell(2, 3) = ScreenCell{' ', 3};
  const Frame f = renderPicture(d, BlinkPhase::On);
  EXPECT_TRUE(cellIs(f, 1, 1, kLightCyan));  // no text there: the picture shows
  EXPECT_TRUE(cellIs(f, 2, 1, kBrightWhite));
  EXPECT_EQ(cellPicture(f, 2, 2, kLightMagenta),
            "........\n........\n........\n........\n"
            "########\n########\n########\n########\n");
  EXPECT_EQ(f.at(8, 8), kBlue);  // the rest of a text cell is value 0
  EXPECT_TRUE(cellIs(f, 2, 3, kBlue));
}

TEST(ScreenRenderer, BorderBandAroundThePicture) {
  struct Case {
    const char* name;
    DisplayState display;
    // The band adds 10 rows above and below, and 16 pixels at each side or 32 at 80 columns: 320 +
    // 2 x 16 = 352, 640 + 2 x 32 = 704.
    int width, height, bandX;
    std::uint32_t border, inside;
  };
  DisplayState blueGraphics = graphicsScreen(1);
  DisplayState wideText = textScreen(0x07, 4, 80);
  const Case cases[] = {
      {"text 40, blue border", textScreen(0x3E, 1), 352, 220, 16, kBlue, kCyan},
      {"text 80, red border", wideText, 704, 220, 32, 0xAA0000, kBlack},
      {"graphics, background blue", blueGraphics, 352, 220, 16, kBlue, kBlue},
      {"before any screen", DisplayState{}, 352, 220, 16, kBlack, kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Frame f = renderScreen(c.display, BlinkPhase::On);
    ASSERT_EQ(f.width, c.width);
    ASSERT_EQ(f.height, c.height);
    EXPECT_EQ(borderRgb(c.display), c.border);
    EXPECT_EQ(f.at(0, 0), c.border);
    // From here on the pixels lie in pairs on either side of an edge, so a band one pixel too wide
    // or too narrow fails.
    EXPECT_EQ(f.at(c.bandX - 1, 10), c.border);
    EXPECT_EQ(f.at(c.bandX, 9), c.border);
    EXPECT_EQ(f.at(c.width - 1, c.height - 1), c.border);
    EXPECT_EQ(f.at(c.bandX, 10), c.inside);
    EXPECT_EQ(f.at(c.width - c.bandX - 1, c.height - 11), c.inside);
    EXPECT_EQ(f.at(c.width - c.bandX, c.height - 11), c.border);
  }
  EXPECT_EQ(renderScreen(textScreen(0x07, 7), BlinkPhase::On).at(0, 0), kGrey);
}

TEST(ScreenRenderer, ScalingTo4By3RepeatsRowsEvenly) {
  Frame picture(320, 200);
  // Each row carries its own number in column 0, so a scaled row tells which source row it came
  // from.
  for (int y = 0; y < 200; ++y) picture.at(0, y) = static_cast<std::uint32_t>(y);
  const Frame one = scaleTo4By3(picture, 1);
  ASSERT_EQ(one.width, 320);
  ASSERT_EQ(one.height, 240);
  // Every group of five source rows takes six rows, the first shown twice.
  const std::uint32_t expected[12] = {0, 0, 1, 2, 3, 4, 5, 5, 6, 7, 8, 9};
  for (int y = 0; y < 12; ++y) EXPECT_EQ(one.at(0, y), expected[y]) << y;
  EXPECT_EQ(one.at(0, 239), 199u);

  // Marks column 1 for the width checks at the end; the row counts below read column 0 only and
  // aren't disturbed.
  picture.at(1, 0) = 7;
  const Frame three = scaleTo4By3(picture, 3);
  ASSERT_EQ(three.width, 960);
  ASSERT_EQ(three.height, 720);
  // Eighteen rows hold exactly five source rows (5 x 3.6), so each group starts on a fresh source
  // row.
  for (int y = 0; y < 720; y += 18) {
    // At scale 3 each source row takes 3.6 rows: never fewer than 3 nor more than 4.
    int runs[5] = {};
    // The difference from the group's first row is the index, 0 to 4. With runs of 3 or 4 adding
    // up to 18, three of them must be 4 rows high and two 3.
    for (int k = 0; k < 18; ++k) ++runs[three.at(0, y + k) - three.at(0, y)];
    for (int r : runs) EXPECT_TRUE(r == 3 || r == 4) << y;
  }
  // Columns are whole: each source column `scale` pixels wide.
  EXPECT_EQ(three.at(2, 0), 0u);
  // Source column 1 covers x = 3 to 5, so its neighbours at 2 and 6 must still be 0.
  EXPECT_EQ(three.at(3, 0), 7u);
  EXPECT_EQ(three.at(5, 0), 7u);
  EXPECT_EQ(three.at(6, 0), 0u);
}

}  // namespace
}  // namespace rivuk
