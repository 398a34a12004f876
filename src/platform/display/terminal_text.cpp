#include "platform/display/terminal_text.h"

#include <algorithm>
#include <string>

#include "platform/keycodes.h"

namespace platform {
namespace {

// One line of text as placed: pieces of a run joined, colours kept per
// character.
struct Line {
  std::string text;
  std::vector<uint8_t> colours;
  std::vector<const TextEntry*> pieces;
  TextBox first;  // the first piece's box: where the line starts
  bool upright = false;
  int rank = 0;  // the first piece's
};

// Join the pieces that continue one another into lines, in drawing order.
std::vector<Line> lines_of(const TextLayer& layer) {
  std::vector<Line> lines;
  const TextEntry* before = nullptr;
  for (const TextEntry& entry : layer.entries()) {
    bool joins = before && before->run == entry.run &&
                 before->box.x + before->box.width == entry.box.x && !entry.upright;
    if (!joins) {
      Line line;
      line.first = entry.box;
      line.upright = entry.upright;
      line.rank = entry.rank;
      lines.push_back(std::move(line));
    }
    Line& line = lines.back();
    line.text += entry.text;
    line.colours.insert(line.colours.end(), entry.text.size(), entry.colour);
    line.pieces.push_back(&entry);
    before = &entry;
  }
  return lines;
}

// Blanks at either end take no cells; the leading ones still move the
// start.
int trim(Line& line) {
  size_t first = line.text.find_first_not_of(' ');
  if (first == std::string::npos) {
    line.text.clear();
    return 0;
  }
  size_t last = line.text.find_last_not_of(' ');
  line.text = line.text.substr(first, last - first + 1);
  line.colours = std::vector<uint8_t>(line.colours.begin() + static_cast<std::ptrdiff_t>(first),
                                      line.colours.begin() + static_cast<std::ptrdiff_t>(last + 1));
  return static_cast<int>(first);
}

// Part of a figure: a digit, or a separator or decimal point between two.
bool in_figure(const std::string& text, size_t i) {
  auto digit = [&](size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  if (digit(i)) return true;
  return (text[i] == ',' || text[i] == '.') && i > 0 && digit(i - 1) && digit(i + 1);
}

// The longest start of `text` that fits `cells` without ending inside a
// figure.
size_t fitting_length(const std::string& text, int cells) {
  size_t length = static_cast<size_t>(std::max(cells, 0));
  if (length >= text.size()) return text.size();
  while (length > 0 && in_figure(text, length) && in_figure(text, length - 1)) --length;
  return length;
}

class Grid {
 public:
  Grid(int columns, int rows, bool utf8)
      : columns_(columns),
        rows_(rows),
        utf8_(utf8),
        cells_(static_cast<size_t>(columns) * static_cast<size_t>(rows)) {}

  bool free(int column, int row, int across, int down) const {
    for (int r = row; r < row + down; ++r)
      for (int c = column; c < column + across; ++c)
        if (c < 0 || r < 0 || c >= columns_ || r >= rows_ || at(c, r).ch) return false;
    return true;
  }
  // Write `line` from (column, row) across or down.
  void put(const Line& line, int column, int row) {
    for (size_t i = 0; i < line.text.size(); ++i) {
      int c = line.upright ? column : column + static_cast<int>(i);
      int r = line.upright ? row + static_cast<int>(i) : row;
      uint8_t byte = static_cast<uint8_t>(line.text[i]);
      uint32_t ch = unicode_for_code_page_437(byte);
      if (!utf8_ && ch >= 0x80) ch = '?';
      at(c, r).ch = ch;
      at(c, r).colour = line.colours[i];
    }
  }
  std::vector<TextCell> take() { return std::move(cells_); }
  std::vector<PlacedText> placed;

 private:
  TextCell& at(int c, int r) { return cells_[static_cast<size_t>(r * columns_ + c)]; }
  const TextCell& at(int c, int r) const { return cells_[static_cast<size_t>(r * columns_ + c)]; }
  int columns_, rows_;
  bool utf8_;
  std::vector<TextCell> cells_;
};

// Screen pixel to cell, through the area the picture covers.
int column_of(int x, int width, const TerminalArea& area) {
  return area.column + static_cast<int>(int64_t{x} * area.columns / std::max(width, 1)) -
         (x < 0 ? 1 : 0);
}
int row_of(int y, int height, const TerminalArea& area) {
  return area.row + static_cast<int>(int64_t{y} * area.rows / std::max(height, 1)) -
         (y < 0 ? 1 : 0);
}

void note_placed(Grid& grid, const Line& line) {
  for (const TextEntry* piece : line.pieces) grid.placed.push_back({piece->box, piece->colour});
}

void place_across(Grid& grid, Line& line, int width, int height, const TerminalArea& area,
                  int columns) {
  int lead = trim(line);
  if (line.text.empty()) return;
  size_t length = fitting_length(line.text, columns);
  while (length > 0 && line.text[length - 1] == ' ') --length;
  if (length == 0) return;
  line.text.resize(length);
  int n = static_cast<int>(length);
  int column = column_of(line.first.x, width, area) + lead;
  column = std::clamp(column, 0, columns - n);
  int row = std::max(row_of(line.first.y + line.first.height / 2, height, area), area.row);
  int last_row = area.row + area.rows - 1;
  for (int r = std::min(row, last_row); r <= last_row; ++r) {
    if (grid.free(column, r, n, 1)) {
      grid.put(line, column, r);
      note_placed(grid, line);
      return;
    }
  }
  // At the bottom edge: one row up, never further, so that lines drawn one
  // under the other keep their order.
  if (row > area.row && grid.free(column, row - 1, n, 1)) {
    grid.put(line, column, row - 1);
    note_placed(grid, line);
  }
}

// An upright text reads top to bottom, one character a row, centred on the
// rows its box spans.
void place_down(Grid& grid, Line& line, int width, int height, const TerminalArea& area) {
  trim(line);
  if (line.text.empty()) return;
  int n = static_cast<int>(line.text.size());
  if (n > area.rows) return;
  int column = column_of(line.first.x + line.first.width / 2, width, area);
  int top = row_of(line.first.y, height, area);
  int bottom = row_of(line.first.y + line.first.height - 1, height, area);
  int row = top + std::max(0, (bottom - top + 1 - n) / 2);
  row = std::clamp(row, area.row, area.row + area.rows - n);
  if (!grid.free(column, row, 1, n)) return;
  grid.put(line, column, row);
  note_placed(grid, line);
}

}  // namespace

TextPlacement place_texts(const TextLayer& layer, int width, int height, const TerminalArea& area,
                          int columns, int rows, bool utf8) {
  Grid grid(columns, rows, utf8);
  std::vector<Line> lines = lines_of(layer);
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Line& a, const Line& b) { return a.rank > b.rank; });
  for (Line& line : lines) {
    if (line.upright)
      place_down(grid, line, width, height, area);
    else
      place_across(grid, line, width, height, area, columns);
  }
  std::vector<PlacedText> placed = std::move(grid.placed);
  return {grid.take(), std::move(placed)};
}

}  // namespace platform
