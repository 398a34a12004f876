// What the terminal display sends for a change of cells: only the cells
// that differ, nothing when nothing does.
#include "platform/display/terminal_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::TerminalCaps;
using platform::TerminalCell;
using platform::TerminalScreen;

TEST(TerminalScreen, SendsOnlyTheCellsThatChanged) {
  TerminalScreen screen;
  screen.reset(6, 2, TerminalCaps::Colours::indexed_16);
  std::vector<TerminalCell> cells(12);
  std::string out;
  screen.update(cells, out);
  EXPECT_EQ(out, "") << "blank cells on a cleared screen";

  cells[1] = {'A', 11, 0};
  cells[2] = {'B', 11, 0};
  cells[10] = {0x2580, 4, 0};
  screen.update(cells, out);
  EXPECT_EQ(out, "\033[1;2H\033[93;40mAB\033[2;5H\033[34m\u2580\033[0m");

  out.clear();
  screen.update(cells, out);
  EXPECT_EQ(out, "") << "nothing changed";

  cells[2] = {'C', 11, 0};
  screen.update(cells, out);
  EXPECT_EQ(out, "\033[1;3H\033[93;40mC\033[0m");
}

TEST(TerminalScreen, PaletteColoursInEachTerminalsTerms) {
  struct Case {
    TerminalCaps::Colours colours;
    uint8_t colour;
    int32_t value;
  };
  const Case cases[] = {
      {TerminalCaps::Colours::true_colour, 14, 0xFFFF55},
      {TerminalCaps::Colours::indexed_256, 14, 227},
      {TerminalCaps::Colours::indexed_256, 1, 19},
      {TerminalCaps::Colours::indexed_16, 1, 4},
      {TerminalCaps::Colours::indexed_16, 12, 9},
      {TerminalCaps::Colours::two, 12, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::terminal_colour(c.colour, c.colours), c.value)
        << "colour " << int{c.colour} << " mode " << static_cast<int>(c.colours);
}

}  // namespace
