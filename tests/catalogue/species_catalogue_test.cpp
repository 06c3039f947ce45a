/*
 * Holds the species catalogue against an independent table of its shape and against the limits of
 * a 40-column screen. The table fixes the numbers, the names and, for each of three screens, the
 * line count and last row; further tests go through the lines themselves for order, width and
 * characters, and spot-check exact texts where blanks matter. Lookup by number is tested apart,
 * since it takes a float and must refuse what is not a whole number from 1 to 30. The table's
 * columns, the category array and the catalogue's order have to agree, because entries are matched
 * by index.
 */
#include "catalogue/species_catalogue.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace rivuk {
namespace {

// The outline of one screen: {6, 22} means six lines, the last of them on row 22. The rows between
// are not fixed here, just held in rising order by a later test.
struct ScreenShape {
  int lines;
  int lastRow;
};

// One species as the catalogue must give it. Entries stand in catalogue order, so a species added
// or moved there needs the same change in kShapes.
struct SpeciesShape {
  int number;
  std::string_view menuLabel;
  std::string_view headerName;
  std::array<ScreenShape, 3> screens;  // BaitAndMethod, AreaAndSeason, Records
};

// Number, label, header name, and for each screen its line count and the row of its last line.
constexpr SpeciesShape kShapes[] = {
    {1, "1.AMBERJACK", "AMBERJACK", {{{6, 22}, {5, 18}, {4, 13}}}},
    {2, "2.BIGEYE TUNA", "BIGEYE TUNA", {{{6, 21}, {5, 18}, {4, 12}}}},
    {3, "3.BLACK DRUM", "BLACK DRUM", {{{5, 18}, {7, 23}, {4, 12}}}},
    {4, "4.BLUE MARLIN", "BLUE MARLIN", {{{6, 19}, {5, 17}, {4, 13}}}},
    {5, "5.BLUEFIN TUNA", "BLUEFIN TUNA", {{{6, 20}, {5, 17}, {4, 12}}}},
    {6, "6.BLUEFISH", "BLUEFISH", {{{7, 19}, {8, 23}, {4, 12}}}},
    {7, "7.CHANNEL BASS", "CHANNEL BASS", {{{10, 23}, {10, 23}, {4, 12}}}},
    {8, "8.COBIA", "COBIA", {{{10, 23}, {6, 19}, {4, 12}}}},
    {9, "9.CODFISH", "CODFISH", {{{7, 21}, {6, 18}, {4, 12}}}},
    {10, "10.CROAKER", "CROAKER", {{{7, 21}, {6, 17}, {4, 12}}}},
    {11, "11.DOLPHIN", "DOLPHIN", {{{6, 18}, {5, 14}, {4, 11}}}},
    {12, "12.FALSE ALBACORE", "FALSE ALBACORE", {{{5, 16}, {5, 14}, {4, 12}}}},
    {13, "13.FLOUNDER", "FLOUNDER", {{{8, 22}, {6, 18}, {4, 12}}}},
    {14, "14.GRAY TROUT", "GRAY TROUT", {{{7, 21}, {9, 21}, {4, 12}}}},
    {15, "15.KING MACKEREL", "KING MACKEREL", {{{6, 19}, {5, 15}, {4, 12}}}},
    {16, "16.PORGY", "PORGY", {{{5, 18}, {6, 19}, {4, 12}}}},
    {17, "17.SAILFISH", "SAILFISH", {{{6, 19}, {5, 17}, {4, 12}}}},
    {18, "18.SEA BASS", "SEA BASS", {{{7, 22}, {7, 21}, {4, 11}}}},
    {19, "19.SHARK", "SHARK", {{{7, 23}, {6, 19}, {4, 11}}}},
    {20, "20.SHEEPSHEAD", "SHEEPSHEAD", {{{6, 19}, {5, 16}, {4, 12}}}},
    {21, "21.SPADEFISH", "SPADEFISH", {{{7, 20}, {7, 21}, {4, 12}}}},
    {22, "22.SPECKLED TROUT", "SPECKLED TROUT", {{{10, 23}, {8, 22}, {4, 12}}}},
    {23, "23.SPOT", "SPOT", {{{6, 19}, {7, 20}, {4, 12}}}},
    {24, "24.STRIPED BASS", "STRIPED BASS", {{{6, 17}, {6, 17}, {4, 12}}}},
    {25, "25.SWORDFISH", "SWORDFISH", {{{7, 21}, {5, 15}, {4, 12}}}},
    {26, "26.TARPON", "TARPON", {{{11, 23}, {7, 21}, {4, 12}}}},
    {27, "27.TAUTOG", "TAUTOG", {{{6, 18}, {6, 18}, {4, 12}}}},
    {28, "28.WAHOO", "WAHOO", {{{6, 19}, {5, 15}, {4, 12}}}},
    {29, "29.WHITE MARLIN", "WHITE MARLIN", {{{6, 19}, {5, 15}, {4, 12}}}},
    {30, "30.YELLOWFIN TUNA", "YELLOWFIN TUNA", {{{6, 19}, {5, 15}, {5, 14}}}},
};

// The order must be that of SpeciesShape::screens, as one index is used for both arrays.
constexpr std::array<Category, 3> kScreenCategories = {
    Category::BaitAndMethod, Category::AreaAndSeason, Category::Records};

TEST(SpeciesCatalogue, MatchesTheTableOfSpeciesAndScreenShapes) {
  const auto all = SpeciesCatalogue::all();
  // Fatal on purpose: the loop below indexes kShapes by the catalogue's positions and would run
  // past its end if the catalogue were longer.
  ASSERT_EQ(all.size(), std::size(kShapes));
  int totalLines = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Species& species = all[i];
    const SpeciesShape& shape = kShapes[i];
    SCOPED_TRACE(std::string(shape.headerName));
    EXPECT_EQ(species.number, shape.number);
    EXPECT_EQ(species.menuLabel, shape.menuLabel);
    EXPECT_EQ(species.headerName, shape.headerName);
    // The label is tied to the other two fields as well as to the table: 8 and COBIA must give
    // 8.COBIA, with no blank after the point.
    EXPECT_EQ(species.menuLabel, std::to_string(species.number) + "." +
                                     std::string(species.headerName));
    for (std::size_t s = 0; s < 3; ++s) {
      const auto& lines = species.screen(kScreenCategories[s]).lines;
      SCOPED_TRACE("screen " + std::to_string(s + 1));
      // Stops here on a wrong count, so back() below is not reached for a screen that has lost its
      // lines.
      ASSERT_EQ(static_cast<int>(lines.size()), shape.screens[s].lines);
      EXPECT_EQ(lines.back().row, shape.screens[s].lastRow);
      totalLines += static_cast<int>(lines.size());
    }
  }
  // The sum of the line counts in kShapes, so it has to be changed together with them; AMBERJACK,
  // for one, adds 6 + 5 + 4 = 15.
  EXPECT_EQ(totalLines, 508);
}

TEST(SpeciesCatalogue, EveryLineFitsItsRowInOrderAndOnlyFlounderReachesTheEdge) {
  int linesEndingInColumn40 = 0;
  std::string edgeLine;
  for (const Species& species : SpeciesCatalogue::all()) {
    for (const Category category : kScreenCategories) {
      const auto& lines = species.screen(category).lines;
      SCOPED_TRACE(std::string(species.headerName) + " screen " +
                   std::to_string(static_cast<int>(category)));
      EXPECT_GE(lines.size(), 4u);
      EXPECT_LE(lines.size(), 11u);
      // Zero lies above the first row, so the first line passes the order test; the limits on the
      // row judge it instead.
      int previousRow = 0;
      for (const ScreenLine& line : lines) {
        SCOPED_TRACE(std::string(line.text));
        // Strictly greater, so no two lines of a screen share a row. lineOnRow() can therefore
        // return the first match.
        EXPECT_GT(line.row, previousRow);
        EXPECT_GE(line.row, 2);
        EXPECT_LE(line.row, 23);
        EXPECT_GE(line.column, 1);
        ASSERT_FALSE(line.text.empty());
        // Columns count from 1, hence the - 1: the 37 characters of the FLOUNDER line that starts
        // in column 4 end in 4 + 37 - 1 = 40, the last column.
        const int lastColumn = line.column + static_cast<int>(line.text.size()) - 1;
        EXPECT_LE(lastColumn, 40);
        if (lastColumn == 40) {
          ++linesEndingInColumn40;
          // Each match overwrites the one before; the count of 1 checked below makes it certain
          // which line this is.
          edgeLine = std::string(species.headerName) + " " + std::to_string(line.row) + ":" +
                     std::to_string(line.column) + " " + std::string(line.text);
        }
        for (const char c : line.text) {
          // Printable ASCII. A byte above 127 fails whether char is signed or not, as it is then
          // either negative or greater than 126.
          EXPECT_TRUE(c >= 32 && c <= 126) << "code " << static_cast<int>(c);
        }
        previousRow = line.row;
      }
    }
  }
  EXPECT_EQ(linesEndingInColumn40, 1);
  EXPECT_EQ(edgeLine, "FLOUNDER 7:4 MINNOWS WITH OR WITHOUT SQUID STRIPS,");
}

// Finds the line on `row` of a screen, or nullptr.
const ScreenLine* lineOnRow(int number, Category category, int row) {
  // `number` must be one that find() knows, from 1 to 30, because its result is dereferenced
  // without a test.
  for (const ScreenLine& line : SpeciesCatalogue::find(static_cast<float>(number))
                                    ->screen(category)
                                    .lines) {
    if (line.row == row) return &line;
  }
  return nullptr;
}

// The texts are compared whole, so a catalogue that trimmed its lines or closed up double blanks
// would fail: COBIA's line ends in a blank, STRIPED BASS's begins with one, and CODFISH's has two
// in the middle.
TEST(SpeciesCatalogue, BlanksAtEitherEndBelongToTheText) {
  struct Case {
    int number;
    Category category;
    int row;
    int column;
    std::string_view text;
  };
  const Case cases[] = {
      {8, Category::AreaAndSeason, 3, 14, "FISH THE COBIA "},
      {24, Category::AreaAndSeason, 2, 11, " FISH THE STRIPED BASS"},
      {9, Category::AreaAndSeason, 2, 11, "FISH THE  CODFISH"},
      {7, Category::BaitAndMethod, 21, 6, "EASTERN SHORE. TROLLING AND "},
      {22, Category::BaitAndMethod, 2, 6, "SPECKLED TROUT (SPOTTED WEAKFISH)"},
      {20, Category::Records, 12, 6, "in 1979.  Weight = 19 lbs."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const ScreenLine* line = lineOnRow(c.number, c.category, c.row);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->column, c.column);
    EXPECT_EQ(line->text, c.text);
  }
}

TEST(SpeciesCatalogue, FindTakesOnlyTheExactNumbersOneToThirty) {
  EXPECT_EQ(SpeciesCatalogue::find(1)->headerName, "AMBERJACK");
  EXPECT_EQ(SpeciesCatalogue::find(30)->headerName, "YELLOWFIN TUNA");
  // Fractions must be neither cut nor rounded to a neighbour: 1.5 is not species 1, and 29.999 is
  // not 30. The last value is far too large for an int, so it has to be refused before any
  // conversion to one.
  for (const float number : {0.0f, 31.0f, -1.0f, 1.5f, 29.999f, 1e30f}) {
    EXPECT_EQ(SpeciesCatalogue::find(number), nullptr) << number;
  }
}

TEST(SpeciesCatalogue, EveryRecordNamesAnAngler) {
  for (const Species& species : SpeciesCatalogue::all()) {
    bool named = false;
    for (const ScreenLine& line : species.screen(Category::Records).lines) {
      // The phrase is 10 characters long with its blank, so text must go on past `at` + 10 for a
      // name to follow. One such line on the Records screen is enough.
      const auto at = line.text.find("caught by ");
      if (at != std::string_view::npos && line.text.size() > at + 10) named = true;
    }
    EXPECT_TRUE(named) << species.headerName;
  }
}

}  // namespace
}  // namespace rivuk
