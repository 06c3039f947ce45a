#include "platform/terminal/terminal_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/kitty_graphics.h"

namespace rivuk {
namespace {

constexpr CellPixels kCells{8, 16};
constexpr std::string_view kSixelStart =
    "\x1b"
    "7\x1b[?80s\x1b[?80h\x1bP9;1;0q\"1;1;320;400";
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
  static PictureUpdate compose(const DisplayState& display, PictureProtocol protocol,
                               const PictureShown& shown = {}, bool cellsRedrawn = true,
                               TerminalSize size = {25, 40}) {
    return composePicture(display, frameOf(display, size), protocol, kCells, shown, cellsRedrawn);
  }

  DisplayState picture;
  DisplayState menu;
};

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
  report.overlayCell(1, 1) = ScreenCell{'*', 3};
  const PictureUpdate withText = compose(report, PictureProtocol::Sixel, first.shown, false);
  EXPECT_FALSE(withText.afterCells.empty());
  EXPECT_NE(withText.shown.sixel, first.shown.sixel);
}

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
  const PictureUpdate small = compose(picture, PictureProtocol::Kitty, shown, true, {20, 30});
  EXPECT_EQ(small.beforeCells, kittyDeleteImage(1));
  EXPECT_TRUE(small.afterCells.empty());
  EXPECT_TRUE(compose(picture, PictureProtocol::HalfBlocks).afterCells.empty());
}

TEST_F(TerminalPicture, KittyImageIsPlacedOnTheScreenAreaAndDeletedBeforeAnotherScreen) {
  const PictureUpdate corner = compose(picture, PictureProtocol::Kitty);
  EXPECT_TRUE(
      corner.afterCells.starts_with("\x1b"
                                    "7\x1b[1;1H\x1b_G"));
  EXPECT_TRUE(
      corner.afterCells.ends_with("\x1b\\\x1b"
                                  "8"));
  EXPECT_TRUE(corner.shown.kittyImage);
  EXPECT_TRUE(compose(picture, PictureProtocol::Kitty, {}, true, {30, 50})
                  .afterCells.starts_with("\x1b"
                                          "7\x1b[3;6H"))
      << "centred in a larger terminal";

  const PictureUpdate next = compose(menu, PictureProtocol::Kitty, corner.shown);
  EXPECT_EQ(next.beforeCells, kittyDeleteImage(1));
  EXPECT_TRUE(next.afterCells.empty());
  EXPECT_FALSE(next.shown.kittyImage);
  EXPECT_FALSE(next.redrawAllCells);
}

}  // namespace
}  // namespace rivuk
