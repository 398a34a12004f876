// The character cells on the terminal's screen as last sent, and the text
// that brings them to new contents: only the cells that differ are written,
// with a cursor move where the changed cells are not side by side and a
// colour change only where the colour differs from the one in force.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/terminal_picture.h"

namespace platform {

struct TerminalCell {
  uint32_t ch = ' ';  // Unicode
  // Colours in the terminal's own terms: 0xRRGGBB in true colour, the
  // colour's index with 256 or 16 colours; -1 the terminal's default.
  int32_t fg = -1, bg = -1;
  bool operator==(const TerminalCell&) const = default;
};

class TerminalScreen {
 public:
  // The screen was just cleared (clear): blanks on the paper.
  void reset(int columns, int rows, TerminalCaps::Colours colours);
  // Append what clears the whole screen to the paper: the picture's black
  // where the terminal has colours (so that a terminal's white background
  // never shows around the picture), its own background with two colours.
  void clear(std::string& out);
  // A blank cell on the paper.
  TerminalCell blank() const { return {' ', -1, paper_}; }
  // Append what turns the screen into `cells` (row by row, the whole
  // terminal); ends with the default colours in force.
  void update(const std::vector<TerminalCell>& cells, std::string& out);
  int columns() const { return columns_; }
  int rows() const { return rows_; }

 private:
  void colour(const TerminalCell& cell, std::string& out);
  std::vector<TerminalCell> shown_;
  int columns_ = 0;
  int rows_ = 0;
  TerminalCaps::Colours colours_ = TerminalCaps::Colours::indexed_16;
  int32_t paper_ = -1;
  int32_t fg_ = -1, bg_ = -1;  // in force while writing
};

// A colour of the 16-colour palette in a terminal's terms.
int32_t terminal_colour(uint8_t colour, TerminalCaps::Colours colours);

// A colour in a terminal's terms as 0xRRGGBB (the common default palette
// for the 16 ANSI colours); black for the default colours.
uint32_t terminal_rgb(int32_t value, TerminalCaps::Colours colours);

// Append a move of the cursor to the cell (`column`, `row`), 0-based.
void cursor_to(int column, int row, std::string& out);

// Append `ch` as UTF-8.
void append_utf8(uint32_t ch, std::string& out);

}  // namespace platform
