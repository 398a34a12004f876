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
  std::vector<TerminalCell> cells(12, screen.blank());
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

// The screen is cleared to the picture's black, in each terminal's terms,
// so that a light terminal background never shows around the picture; with
// two colours the terminal's own background stays.
TEST(TerminalScreen, ClearsToBlackWhereTheTerminalHasColours) {
  struct Case {
    TerminalCaps::Colours colours;
    const char* clear;
  };
  const Case cases[] = {
      {TerminalCaps::Colours::true_colour, "\033[0m\033[48;2;0;0;0m\033[2J\033[0m"},
      {TerminalCaps::Colours::indexed_256, "\033[0m\033[48;5;16m\033[2J\033[0m"},
      {TerminalCaps::Colours::indexed_16, "\033[0m\033[40m\033[2J\033[0m"},
      {TerminalCaps::Colours::two, "\033[0m\033[2J"},
  };
  for (const Case& c : cases) {
    TerminalScreen screen;
    screen.reset(3, 1, c.colours);
    std::string out;
    screen.clear(out);
    EXPECT_EQ(out, c.clear) << "mode " << static_cast<int>(c.colours);
    // A blank in the terminal's default colours is no longer what the
    // screen shows, except with two colours.
    out.clear();
    screen.update(std::vector<TerminalCell>(3), out);
    EXPECT_EQ(out.empty(), c.colours == TerminalCaps::Colours::two)
        << "mode " << static_cast<int>(c.colours);
  }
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
