// Bars and fill patterns of the drawing library, pixel by pixel on small
// surfaces: inclusive bounds, swapped corners, clipping at every edge, and
// patterns anchored to the screen rather than to the shape.
#include <gtest/gtest.h>

#include "drawing/bars.h"
#include "drawing/fill.h"
#include "drawing/state.h"
#include "graphics_canvas.h"

namespace {

using graphics_test::Canvas;
using graphics_test::rows;

gfx::State solid(uint8_t colour) {
  gfx::State state;
  gfx::set_fill_style(state, gfx::kSolidFill, colour);
  return state;
}

TEST(GraphicsBar, BoundsAreInclusiveAndCornersMayComeInAnyOrder) {
  const std::string expected = rows({
      "........",
      "..4444..",
      "..4444..",
      "..4444..",
      "........",
  });
  struct Corners {
    int left, top, right, bottom;
  };
  for (Corners c :
       {Corners{2, 1, 5, 3}, Corners{5, 1, 2, 3}, Corners{2, 3, 5, 1}, Corners{5, 3, 2, 1}}) {
    Canvas canvas(8, 5);
    uint32_t written = gfx::bar(canvas.surface(), solid(4), c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(canvas.picture(), expected)
        << c.left << "," << c.top << " " << c.right << "," << c.bottom;
    EXPECT_EQ(written, 12u);
  }
}

TEST(GraphicsBar, SinglePixelAndSingleLineBars) {
  Canvas canvas(4, 3);
  gfx::bar(canvas.surface(), solid(2), 1, 1, 1, 1);
  gfx::bar(canvas.surface(), solid(3), 3, 0, 3, 2);
  EXPECT_EQ(canvas.picture(), rows({"...3", ".2.3", "...3"}));
}

TEST(GraphicsBar, IsClippedAtEveryEdge) {
  struct Case {
    const char* name;
    int left, top, right, bottom;
    int written;
  };
  const Case cases[] = {
      {"left", -5, 1, 1, 2, 4},      {"top", 2, -9, 3, 0, 2},           {"right", 4, 1, 40, 1, 2},
      {"bottom", 0, 3, 0, 30000, 2}, {"all", -800, -600, 800, 600, 30}, {"beyond", 7, 0, 9, 4, 0},
      {"above", 0, -3, 5, -1, 0},
  };
  for (const Case& c : cases) {
    Canvas canvas(6, 5);
    uint32_t written = gfx::bar(canvas.surface(), solid(9), c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(written, static_cast<uint32_t>(c.written)) << c.name;
    EXPECT_EQ(canvas.count(9), c.written) << c.name;
    EXPECT_TRUE(canvas.guard_intact()) << c.name;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x)
        EXPECT_EQ(canvas.touched(x, y), x >= c.left && x <= c.right && y >= c.top && y <= c.bottom)
            << c.name << " at " << x << "," << y;
  }
}

// The colour a pattern gives pixel (x, y) of the screen.
uint8_t expected_colour(const uint8_t* bits, uint8_t colour, int x, int y) {
  return (bits[y % 8] & (0x80 >> (x % 8))) ? colour : 0;
}

TEST(GraphicsFill, PatternsAreAnchoredToTheScreen) {
  const uint8_t user[8] = {0xFA, 0x77, 0xBF, 0x7F, 0xF8, 0x77, 0xDD, 0xFF};
  // Bars at every phase and of every short length, so that both the word
  // writes and the pixels left over meet the pattern at every offset.
  for (int style = 0; style <= gfx::kUserFill; ++style) {
    gfx::State state;
    if (style == gfx::kUserFill)
      gfx::set_fill_pattern(state, user, 13);
    else
      ASSERT_TRUE(gfx::set_fill_style(state, static_cast<int16_t>(style), 13));
    const uint8_t* bits =
        style == gfx::kUserFill ? user : gfx::numbered_pattern(static_cast<int16_t>(style));
    for (int left = 0; left < 8; ++left) {
      Canvas canvas(48, 10);
      for (int y = 0; y < 10; ++y) gfx::bar(canvas.surface(), state, left, y, left + y * 4, y);
      for (int y = 0; y < 10; ++y)
        for (int x = left; x <= left + y * 4; ++x)
          ASSERT_EQ(canvas.at(x, y), expected_colour(bits, 13, x, y))
              << "style " << style << " at " << x << "," << y;
    }
  }
}

TEST(GraphicsFill, EmptyFillPaintsTheBackground) {
  Canvas canvas(4, 2);
  gfx::bar(canvas.surface(), solid(12), 0, 0, 3, 1);
  gfx::State empty;
  gfx::set_fill_style(empty, gfx::kEmptyFill, 12);
  gfx::bar(canvas.surface(), empty, 1, 0, 2, 1);
  EXPECT_EQ(canvas.picture(), rows({"C00C", "C00C"}));
}

TEST(GraphicsFill, RefusedStyleKeepsThePreviousFill) {
  gfx::State state;
  ASSERT_TRUE(gfx::set_fill_style(state, 7, 4));
  for (int style : {12, 13, 15, -1})
    EXPECT_FALSE(gfx::set_fill_style(state, static_cast<int16_t>(style), 9)) << style;
  EXPECT_EQ(state.fill.style, 7);
  EXPECT_EQ(state.fill.colour, 4);
}

TEST(GraphicsFill, ColourNumbersKeepTheirLowFourBits) {
  gfx::State state;
  gfx::set_fill_style(state, gfx::kSolidFill, 16 + 5);
  gfx::set_colour(state, 16);
  EXPECT_EQ(state.fill.colour, 5);
  EXPECT_EQ(state.colour, 0);
}

TEST(GraphicsFill, WholeScreenBarMatchesRowByRowFill) {
  // The full-width path writes the block at once; a bar one pixel narrower
  // goes row by row. Both must leave the same picture.
  for (int16_t style : {gfx::kEmptyFill, gfx::kSolidFill, int16_t{9}}) {
    gfx::State state;
    gfx::set_fill_style(state, style, 6);
    std::vector<uint8_t> block(64 * 12, 0xEE), rowwise(64 * 12, 0xEE);
    gfx::bar({block.data(), 64, 64, 12}, state, 0, 0, 800, 600);
    gfx::bar({rowwise.data(), 64, 64, 12}, state, 0, 0, 62, 600);
    gfx::bar({rowwise.data(), 64, 64, 12}, state, 63, 0, 63, 600);
    EXPECT_EQ(block, rowwise) << style;
  }
}

}  // namespace
