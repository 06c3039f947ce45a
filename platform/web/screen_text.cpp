/*
 * Turns a display state into two UTF-8 texts, one that keeps the rows of the grid and one arranged
 * for listening. Both read the text cells or the graphics overlay, by mode, through the same row
 * conversion. For listening, the rows are gathered as strings first; text mode then picks out
 * numbered labels, while graphics mode joins the rows that run on.
 */
#include "platform/web/screen_text.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace rivuk {
namespace {

// Adds to what `out` already holds. A cell with code 0 is cut at the end of the row but becomes a
// space between written cells, which keeps the columns in place.
void appendRow(std::string& out, const ScreenCell* cells, int columns) {
  int end = columns;
  const auto blank = [](const ScreenCell& cell) {
    return cell.code == 0 || glyphFor(cell.code) == U' ';
  };
  while (end > 0 && blank(cells[end - 1])) --end;
  for (int column = 0; column < end; ++column) {
    appendUtf8(out, cells[column].code == 0 ? U' ' : glyphFor(cells[column].code));
  }
}

// A row's cells as text, and whether its last cell was written, a blank too (console text
// written there runs on into the next row).
struct Row {
  std::string text;
  bool full = false;
};

std::vector<Row> rowsOf(const DisplayState& display) {
  std::vector<Row> rows;
  const bool text = display.mode == DisplayMode::Text;
  // Cells are packed at the width in use, so row 3 of a 40-column screen begins at cell 120; a
  // text width other than 80 is read as 40.
  const int columns = text ? (display.columns == 80 ? 80 : 40) : DisplayState::kGraphicsColumns;
  const ScreenCell* cells = text ? display.cells.data() : display.overlay.data();
  for (int row = 0; row < DisplayState::kRows; ++row) {
    Row out;
    appendRow(out.text, cells + row * columns, columns);
    const ScreenCell& last = cells[row * columns + columns - 1];
    out.full = last.code != 0;
    rows.push_back(std::move(out));
  }
  return rows;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Where numbered labels start in `text`: digits, a full stop and a letter, at the start or
// after a blank.
std::vector<std::size_t> labelStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((i > 0 && text[i - 1] != ' ') || !std::isdigit(static_cast<unsigned char>(text[i]))) {
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    // Only a capital right after the stop makes a label, so "3.5" is passed over.
    if (end + 1 < text.size() && text[end] == '.' &&
        std::isupper(static_cast<unsigned char>(text[end + 1]))) {
      starts.push_back(i);
    }
    // The character at `end` is no digit, so the loop's own step past it misses no label.
    i = end;
  }
  return starts;
}

struct Label {
  int number;
  std::string text;
};

// The labels of a row that is nothing but numbered labels; none for any other row.
std::vector<Label> labelsOf(std::string_view row) {
  const std::vector<std::size_t> starts = labelStarts(row);
  std::vector<Label> labels;
  // A label further in, as in "PRESS 1.NEWS", leaves the row ordinary text.
  if (starts.empty() || starts.front() != 0) return labels;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    // A label runs to the next start: "1.NEWS   7.CHANNEL BASS" has starts 0 and 9 and is cut in
    // two there.
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : row.size();
    const std::string_view label = trimmed(row.substr(starts[i], end - starts[i]));
    labels.push_back({std::stoi(std::string(label)), std::string(label)});
  }
  return labels;
}

std::string spokenScreen(const std::vector<Row>& rows) {
  std::vector<std::string> lines;
  std::vector<Label> list;
  // Labels are held back until an ordinary row or the end of the screen, so a menu in two columns,
  // "1.A 3.C" over "2.B 4.D", is heard as 1, 2, 3, 4. Equal numbers keep their screen order.
  const auto endList = [&] {
    std::stable_sort(list.begin(), list.end(),
                     [](const Label& a, const Label& b) { return a.number < b.number; });
    for (const Label& label : list) lines.push_back('\t' + label.text);
    list.clear();
  };
  for (const Row& row : rows) {
    const std::string_view text = trimmed(row.text);
    // Skipped before the list can be ended, so a blank row does not split a menu.
    if (text.empty()) continue;
    std::vector<Label> labels = labelsOf(text);
    if (labels.empty()) {
      endList();
      lines.emplace_back(text);
    } else {
      list.insert(list.end(), labels.begin(), labels.end());
    }
  }
  endList();
  std::string out;
  for (const std::string& line : lines) {
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

std::string spokenReport(const std::vector<Row>& rows) {
  std::string out;
  bool runsOn = false;
  for (const Row& row : rows) {
    // A continued row keeps its leading blanks, since they may part two words.
    if (runsOn) {
      out += row.text;
    } else if (!trimmed(row.text).empty()) {
      if (!out.empty()) out += '\n';
      out += trimmed(row.text);
    }
    runsOn = row.full && !trimmed(row.text).empty();
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

std::string spokenText(const DisplayState& display) {
  if (display.mode == DisplayMode::Host) return {};
  const std::vector<Row> rows = rowsOf(display);
  return display.mode == DisplayMode::Graphics ? spokenReport(rows) : spokenScreen(rows);
}

std::string screenText(const DisplayState& display) {
  std::string out;
  if (display.mode == DisplayMode::Host) return out;
  const bool text = display.mode == DisplayMode::Text;
  const int columns = text ? (display.columns == 80 ? 80 : 40) : DisplayState::kGraphicsColumns;
  const ScreenCell* cells = text ? display.cells.data() : display.overlay.data();
  for (int row = 0; row < DisplayState::kRows; ++row) {
    // Blank rows between others stay as empty lines, so a line's number matches its screen row.
    if (row > 0) out += '\n';
    appendRow(out, cells + row * columns, columns);
  }
  // Rows left blank at the bottom say nothing.
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace rivuk
