// Presses in the terminal: a terminal cell of a mouse report goes to the screen cell drawn
// there, through the same centring that draws the frame.

#include <gtest/gtest.h>

#include "platform/terminal/frame.h"
#include "platform/terminal/key_decoder.h"

namespace rivuk {
namespace {

// A 40-column text screen whose every cell shows a glyph of its own place.
DisplayState numberedTextScreen() {
  DisplayState d;
  d.mode = DisplayMode::Text;
  d.columns = 40;
  d.border = 1;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 40; ++column) {
      d.cell(row, column) = {static_cast<std::uint8_t>(33 + (row * 40 + column) % 90), 0x1F};
    }
  }
  return d;
}

TEST(TerminalMouse, AReportLandsOnTheCellDrawnAtIt) {
  const DisplayState d = numberedTextScreen();
  struct Case {
    TerminalSize size;
    int row, column;
    std::optional<GridPress> cell;
  };
  const Case cases[] = {
      // 100 x 40: the screen from terminal row 8, column 31.
      {{40, 100}, 8, 31, GridPress{1, 1}},
      {{40, 100}, 32, 70, GridPress{25, 40}},
      {{40, 100}, 19, 32, GridPress{12, 2}},
      {{40, 100}, 7, 31, std::nullopt},
      {{40, 100}, 8, 30, std::nullopt},
      {{40, 100}, 33, 70, std::nullopt},
      {{40, 100}, 32, 71, std::nullopt},
      {{40, 100}, 0, 0, std::nullopt},
      {{40, 100}, 41, 101, std::nullopt},
      // The terminal's own size: no border.
      {{25, 40}, 1, 1, GridPress{1, 1}},
      {{25, 40}, 25, 40, GridPress{25, 40}},
      // Too small: the notice is shown, and takes nothing.
      {{24, 80}, 1, 1, std::nullopt},
      {{25, 39}, 12, 2, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.size.columns << "x" << c.size.rows << " at " << c.row << "," << c.column);
    EXPECT_EQ(gridCellAt(d, c.size, c.row, c.column), c.cell);
  }
}

TEST(TerminalMouse, EveryCellOfTheScreenIsWhereTheFrameDrawsIt) {
  const DisplayState d = numberedTextScreen();
  for (const TerminalSize size :
       {TerminalSize{40, 100}, TerminalSize{26, 41}, TerminalSize{25, 40}, TerminalSize{31, 77}}) {
    const TerminalFrame frame = composeFrame(d, size, true);
    int pressed = 0;
    for (int row = 1; row <= size.rows; ++row) {
      for (int column = 1; column <= size.columns; ++column) {
        const auto cell = gridCellAt(d, size, row, column);
        if (!cell) continue;
        ++pressed;
        ASSERT_EQ(frame.at(row - 1, column - 1).glyph,
                  static_cast<char32_t>(d.cell(cell->row, cell->column).code))
            << size.columns << "x" << size.rows << " at " << row << "," << column;
      }
    }
    EXPECT_EQ(pressed, 25 * 40) << "each screen cell at exactly one terminal cell";
  }
}

TEST(TerminalMouse, OnlyAScreenTheGuideHasDrawnTakesPresses) {
  DisplayState graphics;
  graphics.mode = DisplayMode::Graphics;
  EXPECT_EQ(gridCellAt(graphics, {40, 100}, 8, 31), (GridPress{1, 1}));
  const DisplayState host;  // before the guide has chosen a screen
  EXPECT_EQ(gridCellAt(host, {40, 100}, 8, 31), std::nullopt);
}

TEST(TerminalMouse, AReportKeepsItsPlaceAmongTheKeys) {
  // "1", a press, "2" and a release, then "3", in one read and byte by byte: the presses come
  // out between the keys, in the order typed.
  const std::string bytes = "1\x1b[<0;31;8M2\x1b[<0;31;8m3";
  KeyDecoder whole;
  DecodedInput at_once;
  whole.feed(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
             KeyDecoder::Clock::time_point{}, at_once);
  KeyDecoder bytewise;
  DecodedInput one_by_one;
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    bytewise.feed(std::span(&b, 1), KeyDecoder::Clock::time_point{}, one_by_one);
  }
  for (const DecodedInput* in : {&at_once, &one_by_one}) {
    ASSERT_EQ(in->size(), 5u);
    for (const std::size_t key : {0u, 2u, 4u})
      EXPECT_TRUE(std::holds_alternative<KeyEvent>((*in)[key]));
    ASSERT_TRUE(std::holds_alternative<PointerEvent>((*in)[1]));
    EXPECT_FALSE(std::get<PointerEvent>((*in)[1]).released);
    ASSERT_TRUE(std::holds_alternative<PointerEvent>((*in)[3]));
    EXPECT_TRUE(std::get<PointerEvent>((*in)[3]).released);
  }
}

}  // namespace
}  // namespace rivuk
