/*
 * Composes display states into the bytes that draw them as sixel or kitty images, and compares
 * those bytes, the placement arithmetic and the decoded pixels with expected values. The fixture's
 * helpers first build the cell frame, then pass it to composePicture with the PictureShown of an
 * earlier update. Handing `shown` on from call to call is how a test follows an image being drawn,
 * kept and removed. An update is judged by what goes out before the cells, what goes out after
 * them, and whether all cells must be drawn afresh. For pixel colours, the kitty payload is
 * decoded from base64 and zlib.
 */
#include "platform/terminal/terminal_picture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/kitty_graphics.h"

namespace rivuk {
namespace {

constexpr CellPixels kCells{8, 16};
// Cursor and private mode 80 are saved before the mode is set. The size 320 x 400 is 40 columns of
// 8 pixels by 25 rows of 16. The literal is broken after \x1b because a hex escape takes in each
// hex digit that follows, so a joined "\x1b7" would be one wrong character.
constexpr std::string_view kSixelStart =
    "\x1b"
    "7\x1b[?80s\x1b[?80h\x1bP9;1;0q\"1;1;320;400";
// Undoes the start in reverse: the string terminator ends the image data, then mode 80 and last
// the cursor are restored.
constexpr std::string_view kSixelEnd =
    "\x1b\\\x1b[?80r\x1b"
    "8";

class TerminalPicture : public testing::Test {
 protected:
  void SetUp() override {
    picture.mode = DisplayMode::Graphics;
    picture.backgroundColor = 1;
    for (std::size_t i = 0; i < picture.frameBuffer.size(); i += 7) picture.frameBuffer[i] = 0x1b;
    menu.mode = DisplayMode::Text;
    menu.columns = 40;
  }
  static TerminalFrame frameOf(const DisplayState& display, TerminalSize size = {25, 40}) {
    return composeFrame(display, size, true);
  }
  // The defaults describe a first drawing: nothing shown before, the cells just written, and a
  // terminal of 25 x 40 cells. A test of a later frame has to pass both `shown` and `cellsRedrawn`
  // itself.
  static PictureUpdate compose(const DisplayState& display, PictureProtocol protocol,
                               const PictureShown& shown = {}, bool cellsRedrawn = true,
                               TerminalSize size = {25, 40}) {
    return composePicture(display, frameOf(display, size), protocol, kCells, shown, cellsRedrawn);
  }

  DisplayState picture;
  DisplayState menu;
};

// Sixel pixels share the screen with the text cells, so writing the cells wipes the image. That is
// why an unchanged picture is still sent when `cellsRedrawn` is true, and why it costs no bytes
// when it is false.
TEST_F(TerminalPicture, SixelIsSentOnceAndAgainOnlyWhenItOrTheCellsBeneathChange) {
  const PictureUpdate first = compose(picture, PictureProtocol::Sixel);
  EXPECT_EQ(first.afterCells.substr(0, kSixelStart.size()), kSixelStart);
  EXPECT_TRUE(first.afterCells.ends_with(kSixelEnd));
  EXPECT_TRUE(first.beforeCells.empty());
  EXPECT_FALSE(first.redrawAllCells);
  EXPECT_FALSE(first.shown.sixel.empty());

  const PictureUpdate same = compose(picture, PictureProtocol::Sixel, first.shown, false);
  EXPECT_TRUE(same.afterCells.empty()) << "nothing again while the display stays the same";
  EXPECT_EQ(same.shown, first.shown);

  EXPECT_EQ(compose(picture, PictureProtocol::Sixel, first.shown, true).afterCells,
            first.afterCells)
      << "drawn again over cells that were drawn again";

  DisplayState report = picture;  // console text over the picture is part of the image
  // The frame buffer stays as it was and `cellsRedrawn` is false below, so only the overlay can be
  // the cause of the new image.
  report.overlayCell(1, 1) = ScreenCell{'*', 3};
  const PictureUpdate withText = compose(report, PictureProtocol::Sixel, first.shown, false);
  EXPECT_FALSE(withText.afterCells.empty());
  EXPECT_NE(withText.shown.sixel, first.shown.sixel);
}

// Sixel has no command to delete an image; it goes away when the cells it covers are written. The
// removal is therefore asked for through `redrawAllCells` and not through bytes in `beforeCells`.
TEST_F(TerminalPicture, SixelIsTakenAwayByDrawingEveryCellAfresh) {
  const PictureShown shown = compose(picture, PictureProtocol::Sixel).shown;
  const PictureUpdate next = compose(menu, PictureProtocol::Sixel, shown);
  EXPECT_TRUE(next.redrawAllCells);
  EXPECT_TRUE(next.afterCells.empty());
  EXPECT_TRUE(next.shown.sixel.empty());
  // And nothing more once it is gone.
  EXPECT_FALSE(compose(menu, PictureProtocol::Sixel, next.shown).redrawAllCells);
}

TEST_F(TerminalPicture, WithoutACellSizeOrInTooSmallATerminalThePictureStaysInHalfBlocks) {
  const PictureUpdate unknown =
      composePicture(picture, frameOf(picture), PictureProtocol::Sixel, {}, {}, true);
  EXPECT_TRUE(unknown.afterCells.empty());
  const PictureShown shown = compose(picture, PictureProtocol::Kitty).shown;
  // An image is already up when the terminal turns out smaller than 25 x 40, so the update has to
  // delete it as well as send no new one; otherwise it would stay over the half blocks.
  const PictureUpdate small = compose(picture, PictureProtocol::Kitty, shown, true, {20, 30});
  EXPECT_EQ(small.beforeCells, kittyDeleteImage(1));
  EXPECT_TRUE(small.afterCells.empty());
  EXPECT_TRUE(compose(picture, PictureProtocol::HalfBlocks).afterCells.empty());
}

TEST_F(TerminalPicture, KittyImageIsScaledIntoTheScreenAreaWithoutACellSize) {
  // With no cell size the 320 x 200 source goes out unscaled, and c=40,r=25 has the terminal
  // stretch it over that many cells.
  const PictureUpdate corner =
      composePicture(picture, frameOf(picture), PictureProtocol::Kitty, {}, {}, true);
  EXPECT_TRUE(
      corner.afterCells.starts_with("\x1b"
                                    "7\x1b[1;1H\x1b_G"));
  EXPECT_NE(corner.afterCells.find("s=320,v=200,c=40,r=25,"), std::string::npos);
  EXPECT_TRUE(
      corner.afterCells.ends_with("\x1b\\\x1b"
                                  "8"));
  EXPECT_TRUE(corner.shown.kittyImage);
  // In 30 x 50 cells, (30 - 25) / 2 leaves 2 whole rows above and (50 - 40) / 2 leaves 5 columns
  // to the left, which is row 3, column 6 counted from 1.
  EXPECT_TRUE(
      composePicture(picture, frameOf(picture, {30, 50}), PictureProtocol::Kitty, {}, {}, true)
          .afterCells.starts_with("\x1b"
                                  "7\x1b[3;6H"))
      << "centred in a larger terminal";
}

// A kitty image is kept apart from the text cells, so a delete command ahead of the new cells is
// enough and `redrawAllCells` stays false, unlike with sixel.
TEST_F(TerminalPicture, KittyImageIsDeletedBeforeAnotherScreen) {
  const PictureUpdate shown = compose(picture, PictureProtocol::Kitty);
  const PictureUpdate next = compose(menu, PictureProtocol::Kitty, shown.shown);
  EXPECT_EQ(next.beforeCells, kittyDeleteImage(1));
  EXPECT_TRUE(next.afterCells.empty());
  EXPECT_FALSE(next.shown.kittyImage);
  EXPECT_FALSE(next.redrawAllCells);
}

// The limit holds for cell size times cell count on each side: 16 x 256 = 4096 passes, while 17 x
// 256 = 4352 and 33 x 128 = 4224 give the empty size. A cell of 512 pixels is accepted in a 1 x 1
// terminal, so the cell size alone does not decide.
TEST(PictureCells, ThePictureIsComposedOnlyUpToTheLargestSideInPixels) {
  struct Case {
    CellPixels cells;
    TerminalSize size;
    CellPixels expected;
  };
  const Case cases[] = {
      {{8, 16}, {25, 40}, {8, 16}},
      {{16, 32}, {128, 256}, {16, 32}},  // 4096 x 4096: the largest
      {{17, 32}, {128, 256}, {}},        // a pixel column too many
      {{16, 33}, {128, 256}, {}},        // and rows
      {{1, 1}, {kLargestTerminalSide, kLargestTerminalSide}, {1, 1}},
      {{512, 512}, {25, 40}, {}},  // a cell size answered, absurd for the cells drawn in
      {{327, 327}, {200, 200}, {}},
      {{512, 512}, {1, 1}, {512, 512}},
      {{}, {25, 40}, {}},
      {{8, 16}, {0, 0}, {}},  // no cells to draw in
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pictureCells(c.cells, c.size), c.expected)
        << c.cells.width << "x" << c.cells.height << " in " << c.size.columns << "x" << c.size.rows;
  }
}

TEST(PicturePlace, TheLargestFourByThreeRectangleAndTheScreenAreaItCovers) {
  DisplayState graphics;
  graphics.mode = DisplayMode::Graphics;
  struct Case {
    const char* name;
    TerminalSize size;
    CellPixels cells;
    PicturePlace expected;
  };
  // Each expected pair is the picture, then the area of the image, as x, y, width, height. Wide:
  // 100 x 9 = 900 pixels across need 675 down, and (720 - 675) / 2 gives y = 22; the 360 x 450
  // pixels of 40 x 25 cells lie inside that. Tall: the picture starts at (960 - 240) / 2 = 360,
  // but the 25 rows start after 17 rows of 16 pixels, at 272, and end at 672, below the picture's
  // end at 600.
  const Case cases[] = {
      {"wide: the picture spans the width and covers the screen area",
       {40, 100},
       {9, 18},
       {{0, 22, 900, 675}, {0, 22, 900, 675}}},
      {"just the screen area", {25, 40}, {8, 16}, {{0, 80, 320, 240}, {0, 0, 320, 400}}},
      {"tall: the screen area's cells reach beyond the picture",
       {60, 40},
       {8, 16},
       {{0, 360, 320, 240}, {0, 272, 320, 400}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(placePicture(graphics, c.size, c.cells), c.expected);
  }
}

// What zlib's compressed `packed` holds.
std::vector<std::uint8_t> inflated(std::vector<std::uint8_t> packed) {
  std::vector<std::uint8_t> out;
  z_stream stream{};
  EXPECT_EQ(inflateInit(&stream), Z_OK);
  stream.next_in = packed.data();
  stream.avail_in = static_cast<uInt>(packed.size());
  int result = Z_OK;
  // The unpacked size is not known beforehand, so output is collected in pieces until inflate
  // stops returning Z_OK. Input that is cut short ends the loop with an error code, which the
  // check after it reports.
  while (result == Z_OK) {
    std::uint8_t piece[65536];
    stream.next_out = piece;
    stream.avail_out = sizeof piece;
    result = inflate(&stream, Z_NO_FLUSH);
    out.insert(out.end(), piece, piece + (sizeof piece - stream.avail_out));
  }
  EXPECT_EQ(result, Z_STREAM_END);
  inflateEnd(&stream);
  return out;
}

// The RGB pixels a kitty command sequence carries (compressed with zlib).
std::vector<std::uint32_t> kittyPixels(const std::string& out) {
  static const std::string kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string payload;
  // A long image is split over several commands. The first is found by its a=T key and the others
  // by their "\x1b_G" start; the data of each lies between the semicolon and the string
  // terminator, and the pieces are joined before decoding.
  for (std::size_t at = out.find("a=T"); at != std::string::npos; at = out.find("\x1b_G", at)) {
    const std::size_t from = out.find(';', at) + 1;
    const std::size_t to = out.find("\x1b\\", from);
    payload += out.substr(from, to - from);
    at = to;
  }
  std::vector<std::uint8_t> bytes;
  std::uint32_t group = 0;
  int bits = 0;
  for (const char c : payload) {
    if (c == '=') break;
    // Each character adds 6 bits at the low end, and `bits` counts those not yet given out. Four
    // characters make three bytes, with 6, 4, 2 and 0 bits left over in turn. Older bits may stay
    // in `group`, since the cast to a byte drops them.
    group = (group << 6) | static_cast<std::uint32_t>(kAlphabet.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<std::uint8_t>(group >> bits));
    }
  }
  bytes = inflated(std::move(bytes));
  std::vector<std::uint32_t> pixels;
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
    pixels.push_back((std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) |
                     bytes[i + 2]);
  }
  return pixels;
}

TEST_F(TerminalPicture, KittyImageHoldsThePictureAtFourByThreeInTheBorderColour) {
  DisplayState shown;
  shown.mode = DisplayMode::Graphics;
  shown.backgroundColor = 1;
  shown.frameBuffer.fill(0xFF);                  // bright white all over
  shown.overlayCell(1, 1) = ScreenCell{219, 0};  // a full block in the background colour
  const TerminalSize size{60, 40};               // tall: the image reaches above the picture
  const PictureUpdate update =
      composePicture(shown, frameOf(shown, size), PictureProtocol::Kitty, kCells, {}, true);
  // The image's top-left corner is cell (18, 1), pixel row 272 = 17 cells of 16.
  EXPECT_TRUE(
      update.afterCells.starts_with("\x1b"
                                    "7\x1b[18;1H\x1b_G"));
  EXPECT_NE(update.afterCells.find("s=320,v=400,o=z,m="), std::string::npos)
      << "at its own size, with no offset into the cell";
  const std::vector<std::uint32_t> pixels = kittyPixels(update.afterCells);
  // Must stop the test on a mismatch, because `at` below indexes the pixels without a bounds
  // check.
  ASSERT_EQ(pixels.size(), 320u * 400u);
  const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * 320 + x)]; };
  EXPECT_EQ(at(160, 0), 0x0000AAu) << "the border colour above the picture";
  EXPECT_EQ(at(160, 87), 0x0000AAu);
  EXPECT_EQ(at(160, 88), 0xFFFFFFu) << "the picture from row 88 (360 - 272) on";
  EXPECT_EQ(at(160, 88 + 239), 0xFFFFFFu);
  EXPECT_EQ(at(160, 88 + 240), 0x0000AAu) << "and the border colour below it";
  // The overlay's first cell: 8 x 8 picture pixels, at 320 x 240 the first 8 x 9.6 pixels.
  EXPECT_EQ(at(0, 88), 0x0000AAu);
  EXPECT_EQ(at(7, 88 + 9), 0x0000AAu);
  EXPECT_EQ(at(8, 88), 0xFFFFFFu);
  EXPECT_EQ(at(0, 88 + 10), 0xFFFFFFu);
}

TEST_F(TerminalPicture, KittyImageIsPlacedPixelsIntoItsFirstCell) {
  const CellPixels cells{9, 18};
  const PictureUpdate update =
      composePicture(picture, frameOf(picture, {40, 100}), PictureProtocol::Kitty, cells, {}, true);
  // Pixel row 22 is 4 pixels into terminal row 2.
  EXPECT_TRUE(
      update.afterCells.starts_with("\x1b"
                                    "7\x1b[2;1H\x1b_G"));
  // 22 = 18 + 4 gives terminal row 2 and Y=4. No c or r key stands between v and Y, so the image
  // is not scaled to a number of cells.
  EXPECT_NE(update.afterCells.find("s=900,v=675,Y=4,o=z,m="), std::string::npos);
}

}  // namespace
}  // namespace rivuk
