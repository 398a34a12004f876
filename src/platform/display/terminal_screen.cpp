/*
 * Turns grids of cells into ANSI escape sequences for the terminal. Palette colours become
 * terminal colour values according to the colour mode. TerminalScreen keeps the cells last sent in
 * `shown_`, so update writes only the cells that differ, moves the cursor only where it is not
 * already, and sets a colour only when it differs from the one in force. reset must size that grid
 * first; update does nothing when the cell count differs from it.
 */
#include "platform/display/terminal_screen.h"

#include "platform/framebuffer.h"

namespace platform {
namespace {

// The ANSI colour number of each palette colour (the PC counts blue first,
// ANSI red first).
constexpr uint8_t kAnsiOrder[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// The level of the 256-colour cube (0, 95, 135, 175, 215, 255) nearest to
// `value`.
int cube_level(int value) {
  // The cut-offs lie halfway between cube levels: 47.5 between 0 and 95, then 115 between 95 and
  // 135. Above that the levels are 40 apart, so for example 170 gives (170 - 35) / 40 = 3, which
  // is level 175.
  if (value < 48) return 0;
  if (value < 115) return 1;
  return (value - 35) / 40;
}

void append_number(int32_t value, std::string& out) { out += std::to_string(value); }

void append_colour(bool background, int32_t value, TerminalCaps::Colours colours,
                   std::string& out) {
  // A negative value stands for the terminal's default colour, as in two-colour mode.
  if (value < 0) {
    out += background ? "49" : "39";
    return;
  }
  switch (colours) {
    case TerminalCaps::Colours::true_colour:
      out += background ? "48;2;" : "38;2;";
      append_number(value >> 16 & 0xFF, out);
      out += ';';
      append_number(value >> 8 & 0xFF, out);
      out += ';';
      append_number(value & 0xFF, out);
      return;
    case TerminalCaps::Colours::indexed_256:
      out += background ? "48;5;" : "38;5;";
      append_number(value, out);
      return;
    case TerminalCaps::Colours::indexed_16:
      // Colours 0 to 7 use 30–37 or 40–47, and 8 to 15 use the bright 90–97 or 100–107; for
      // example, background 9 gives 101.
      append_number((value < 8 ? (background ? 40 : 30) : (background ? 100 : 90)) + value % 8,
                    out);
      return;
    case TerminalCaps::Colours::two:
      out += background ? "49" : "39";
      return;
  }
}

}  // namespace

void cursor_to(int column, int row, std::string& out) {
  out += "\033[";
  append_number(row + 1, out);
  out += ';';
  append_number(column + 1, out);
  out += 'H';
}

int32_t terminal_colour(uint8_t colour, TerminalCaps::Colours colours) {
  uint32_t rgb = kPalette[colour & 15];
  switch (colours) {
    case TerminalCaps::Colours::true_colour:
      return static_cast<int32_t>(rgb);
    case TerminalCaps::Colours::indexed_256:
      // Each channel is snapped to its nearest cube level; for example, (170, 0, 0) gives 16 + 36
      // * 3 = 124.
      return 16 + 36 * cube_level(rgb >> 16 & 0xFF) + 6 * cube_level(rgb >> 8 & 0xFF) +
             cube_level(rgb & 0xFF);
    case TerminalCaps::Colours::indexed_16:
      return kAnsiOrder[colour & 15];
    case TerminalCaps::Colours::two:
      return -1;
  }
  return -1;
}

uint32_t terminal_rgb(int32_t value, TerminalCaps::Colours colours) {
  static constexpr uint8_t kCube[6] = {0, 95, 135, 175, 215, 255};
  if (value < 0 || colours == TerminalCaps::Colours::two) return 0;
  if (colours == TerminalCaps::Colours::true_colour) return static_cast<uint32_t>(value) & 0xFFFFFF;
  // Undoes kAnsiOrder, giving back the palette colour that terminal_colour mapped to this index.
  if (value < 16) {
    for (int pc = 0; pc < 16; ++pc)
      if (kAnsiOrder[pc] == value) return kPalette[static_cast<size_t>(pc)];
  }
  if (value >= 232) {
    // The grey ramp runs from 8 at index 232 to 238 at index 255.
    uint32_t grey = static_cast<uint32_t>(8 + 10 * (value - 232));
    return grey << 16 | grey << 8 | grey;
  }
  // Cube index 196 gives 180, which splits into levels 5, 0 and 0, so the colour is 255, 0, 0.
  int cube = value - 16;
  return uint32_t{kCube[cube / 36 % 6]} << 16 | uint32_t{kCube[cube / 6 % 6]} << 8 |
         kCube[cube % 6];
}

void append_utf8(uint32_t ch, std::string& out) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | ch >> 6);
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | ch >> 12);
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | ch >> 18);
    out += static_cast<char>(0x80 | (ch >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

void TerminalScreen::reset(int columns, int rows, TerminalCaps::Colours colours) {
  columns_ = columns;
  rows_ = rows;
  colours_ = colours;
  paper_ = terminal_colour(0, colours);
  shown_.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), blank());
}

void TerminalScreen::clear(std::string& out) {
  // Erasing fills with the background in force.
  out += "\033[0m";
  // In two-colour mode paper_ is -1, so the erase uses the terminal's own default background.
  if (paper_ >= 0) {
    out += "\033[";
    append_colour(true, paper_, colours_, out);
    out += 'm';
  }
  out += "\033[2J";
  if (paper_ >= 0) out += "\033[0m";
  shown_.assign(shown_.size(), blank());
}

void TerminalScreen::colour(const TerminalCell& cell, std::string& out) {
  // A blank shows no foreground: keep the one in force.
  bool fg = cell.fg != fg_ && cell.ch != ' ';
  bool bg = cell.bg != bg_;
  if (!fg && !bg) return;
  out += "\033[";
  if (fg) append_colour(false, cell.fg, colours_, out);
  if (fg && bg) out += ';';
  if (bg) append_colour(true, cell.bg, colours_, out);
  out += 'm';
  if (fg) fg_ = cell.fg;
  if (bg) bg_ = cell.bg;
}

void TerminalScreen::update(const std::vector<TerminalCell>& cells, std::string& out) {
  if (cells.size() != shown_.size()) return;
  size_t start = out.size();
  // Assumes default colours at the start, since the previous update ended with a reset whenever it
  // had set a colour.
  fg_ = bg_ = -1;
  int cursor_column = -1, cursor_row = -1;
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      size_t i = static_cast<size_t>(row * columns_ + column);
      const TerminalCell& cell = cells[i];
      if (cell == shown_[i]) continue;
      if (row != cursor_row || column != cursor_column) {
        // A short jump to the right on the same row uses the cursor-forward sequence, which is
        // shorter than a full position; a one-column step omits the number.
        if (row == cursor_row && cursor_column >= 0 && column > cursor_column &&
            column - cursor_column <= 4) {
          out += "\033[";
          if (column - cursor_column > 1) append_number(column - cursor_column, out);
          out += 'C';
        } else {
          cursor_to(column, row, out);
        }
      }
      colour(cell, out);
      append_utf8(cell.ch, out);
      shown_[i] = cell;
      // After the last column the cursor's place differs between
      // terminals: the next cell is reached with a cursor move.
      cursor_row = row;
      cursor_column = column + 1 < columns_ ? column + 1 : -1;
    }
  }
  // Restores default attributes only if something was written while a colour was in force.
  if (out.size() != start && (fg_ != -1 || bg_ != -1)) out += "\033[0m";
}

}  // namespace platform
