// The savers that scatter shapes at random points: the disc shower, the star
// field and the ellipse trio, read back from the trace of a headless run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "saver_support.h"

namespace {

using namespace saver_test;

// The shower, the first star field and the first ellipse trio.
const std::vector<saver_run>& first_cycle() {
  static const std::vector<saver_run> savers = savers_of(run_savers("", kCycleStart + 446700));
  return savers;
}

// The colour a saver sets before each call starting with `shape`.
std::vector<int> colours_before(const saver_run& saver, const std::string& shape) {
  std::vector<int> colours;
  int colour = -1;
  for (const line& l : saver.lines) {
    if (starts_with(l.event, "gfx setcolor ")) colour = numbers(l.event)[0];
    if (starts_with(l.event, shape)) colours.push_back(colour);
  }
  return colours;
}

bool on_screen(int x, int y) { return x >= 0 && x < 639 && y >= 0 && y < 479; }

TEST(DiscShower, DrawsDiscsInTurningColoursOneAMillisecond) {
  ASSERT_FALSE(first_cycle().empty());
  const saver_run& shower = first_cycle()[0];
  auto discs = shower.lines_of("gfx fillellipse");
  ASSERT_EQ(discs.size(), 339u);
  auto colours = colours_before(shower, "gfx fillellipse");
  EXPECT_EQ(colours.front(), 2);  // green
  EXPECT_EQ(colours.back(), 10);  // light green
  for (size_t i = 0; i < discs.size(); ++i) {
    int expected = static_cast<int>((i + 1) % 15 + 1);  // 2..15, 1, 2, ...
    EXPECT_EQ(colours[i], expected) << "disc " << i + 1;
    auto args = numbers(discs[i].event);
    EXPECT_TRUE(on_screen(args[0], args[1])) << discs[i].event;
    EXPECT_EQ(args[2], 25);
    EXPECT_EQ(args[3], 25);
    EXPECT_EQ(discs[i].ms, kShowerStart + static_cast<long long>(i) + 1);
  }
  // Solid fills in the outline colour, never a key looked at.
  EXPECT_EQ(shower.calls("gfx setfillstyle 1 ").size(), 339u);
}

TEST(StarField, PixelsBurstsAndPatternedGroups) {
  ASSERT_GE(first_cycle().size(), 2u);
  const saver_run& stars = first_cycle()[1];
  std::vector<int> pixels_between;  // pixels before each burst, and after the last
  int pixels = 0;
  std::vector<int> pattern_colours;
  std::string last_pixel_point, last_patterned_point;
  size_t bursts = 0, erasers = 0;
  for (size_t i = 0; i < stars.lines.size(); ++i) {
    const std::string& e = stars.lines[i].event;
    auto args = numbers(e);
    if (starts_with(e, "gfx putpixel ")) {
      ++pixels;
      EXPECT_TRUE(on_screen(args[0], args[1])) << e;
      EXPECT_GE(args[2], 0);
      EXPECT_LE(args[2], 16);
      last_pixel_point = std::to_string(args[0]) + " " + std::to_string(args[1]);
    } else if (starts_with(e, "gfx setfillpattern ")) {
      EXPECT_EQ(e.substr(0, 43), "gfx setfillpattern fa 77 bf 7f f8 77 dd ff ");
      pattern_colours.push_back(args.empty() ? -1 : std::atoi(e.substr(43).c_str()));
    } else if (starts_with(e, "gfx fillellipse ") && args[2] == 90 && args[3] == 80) {
      ++bursts;
      pixels_between.push_back(pixels);
      pixels = 0;
      std::string point = std::to_string(args[0]) + " " + std::to_string(args[1]);
      // The first eraser sits on the last star, or after a patterned group on
      // the fresh position drawn after it, not on its third ellipse.
      if (bursts % 2 == 1)
        EXPECT_EQ(point, last_pixel_point) << "burst " << bursts;
      else
        EXPECT_NE(point, last_patterned_point) << "burst " << bursts;
    } else if (starts_with(e, "gfx fillellipse ")) {
      last_patterned_point = std::to_string(args[0]) + " " + std::to_string(args[1]);
      if ((args[2] == 60 && args[3] == 70) || (args[2] == 80 && args[3] == 50)) ++erasers;
    }
  }
  pixels_between.push_back(pixels);
  EXPECT_EQ(stars.calls("gfx putpixel").size(), 15000u);
  EXPECT_EQ(bursts, 30u);
  EXPECT_EQ(erasers, 60u);
  std::vector<int> expected_between(31, 500);
  expected_between.front() = 499;
  expected_between.back() = 1;
  EXPECT_EQ(pixels_between, expected_between);

  // Every second burst: three patterned ellipses filled in the colour index,
  // which runs 2..14 over the bursts and then starts again.
  const std::vector<int> group_colours = {3, 5, 7, 9, 11, 13, 2, 4, 6, 8, 10, 12, 14, 3, 5};
  std::vector<int> expected_fills;
  for (int col : group_colours) expected_fills.insert(expected_fills.end(), {col, col, col});
  EXPECT_EQ(pattern_colours, expected_fills);
  std::vector<int> outlines;
  for (int col : colours_before(stars, "gfx fillellipse"))
    if (col != 0) outlines.push_back(col);
  std::vector<int> expected_outlines;
  for (int col : group_colours)
    expected_outlines.insert(expected_outlines.end(), {col, col - 1, col + 1});
  EXPECT_EQ(outlines, expected_outlines);
}

TEST(EllipseTrio, ColoursRadiiAndPace) {
  ASSERT_GE(first_cycle().size(), 6u);
  const saver_run& trio = first_cycle()[5];
  auto ellipses = trio.lines_of("gfx fillellipse");
  ASSERT_EQ(ellipses.size(), 387u);
  auto colours = colours_before(trio, "gfx fillellipse");
  int col = 2;
  for (size_t step = 0; step < 129; ++step) {
    if (++col == 14) col = 2;  // 3..13, then 2..13 again
    const int expected_colour[3] = {col, col - 1, col + 1};
    const int radii[3][2] = {{10, 12}, {5, 6}, {10 * col, 10 * col}};
    const int limits[3] = {20, 30, 0};
    for (size_t k = 0; k < 3; ++k) {
      size_t i = 3 * step + k;
      auto args = numbers(ellipses[i].event);
      EXPECT_EQ(colours[i], expected_colour[k]) << "step " << step + 1;
      EXPECT_EQ(args[2], radii[k][0]) << ellipses[i].event;
      EXPECT_EQ(args[3], radii[k][1]) << ellipses[i].event;
      EXPECT_LT(args[0], 639 - limits[k]);
      EXPECT_LT(args[1], 479 - limits[k]);
      EXPECT_EQ(ellipses[i].ms, trio.start + static_cast<long long>(step) * 600);
    }
  }
  // Solid fills in the outline colours.
  EXPECT_EQ(trio.calls("gfx setfillstyle 1 ").size(), 387u);
}

}  // namespace
