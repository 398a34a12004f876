// The picture converted and scaled into a window's pixels in one pass, only
// the changed rectangles again, and the pointer's arrow over it.
#include "platform/display/window_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::area_under;
using platform::changed_areas;
using platform::ChangedAreas;
using platform::draw_arrow;
using platform::expand_picture;
using platform::kMostChangedAreas;
using platform::PictureArea;
using platform::WindowRect;

// Colour n becomes pixel 'a' + n, so that a target row reads as text;
// '.' is a pixel the call must not touch.
constexpr std::array<uint32_t, 16> kLetters = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h',
                                               'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'};

struct Target {
  int w, h;
  std::vector<uint32_t> pixels;
  Target(int width, int height) : w(width), h(height), pixels(width * height, '.') {}
  uint8_t* bytes() { return reinterpret_cast<uint8_t*>(pixels.data()); }
  int pitch() const { return w * 4; }
  std::string row(int y) const {
    std::string text;
    for (int x = 0; x < w; ++x) text += static_cast<char>(pixels[y * w + x]);
    return text;
  }
};

TEST(WindowPicture, EachWindowPixelTakesThePicturePixelUnderItsCentre) {
  // A 3x2 picture: colours 0 1 2 over 3 4 5.
  const uint8_t picture[] = {0, 1, 2, 3, 4, 5};
  struct Case {
    const char* name;
    WindowRect place;
    int target_w, target_h;
    std::vector<std::string> rows;
  } const cases[] = {
      {"same size", {0, 0, 3, 2}, 3, 2, {"abc", "def"}},
      {"twice, inside a border",
       {1, 1, 6, 4},
       8,
       6,
       {"........", ".aabbcc.", ".aabbcc.", ".ddeeff.", ".ddeeff.", "........"}},
      // 3 columns over 5: window column t shows floor((2t + 1) * 3 / 10);
      // 2 rows over 3: window row t shows floor((2t + 1) * 2 / 6).
      {"not a whole scale", {0, 0, 5, 3}, 5, 3, {"aabcc", "ddeff", "ddeff"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Target target(c.target_w, c.target_h);
    WindowRect band = expand_picture(picture, 3, 2, kLetters, target.bytes(), target.pitch(),
                                     c.place, {0, 0, 3, 2});
    for (int y = 0; y < c.target_h; ++y) EXPECT_EQ(target.row(y), c.rows[y]) << "row " << y;
    EXPECT_EQ(band.y, c.place.y);
    EXPECT_EQ(band.h, c.place.h);
  }
}

TEST(WindowPicture, AnAreaRewritesOnlyTheWindowPixelsOfItsPicturePixels) {
  // A 3x3 picture at 5x7: columns 0,0,1,2,2 and rows 0,0,1,1,1,2,2 (by
  // centres).
  const uint8_t before[9] = {};
  const uint8_t after[] = {0, 0, 0, 0, 9, 0, 0, 0, 0};  // only the middle pixel changed
  const ChangedAreas changed = changed_areas(after, before, 3, 3);
  ASSERT_EQ(changed.count(), 1);
  const PictureArea area = *changed.begin();
  EXPECT_EQ(area.left, 1);
  EXPECT_EQ(area.top, 1);
  EXPECT_EQ(area.right, 2);
  EXPECT_EQ(area.bottom, 2);
  Target target(5, 7);
  WindowRect written =
      expand_picture(after, 3, 3, kLetters, target.bytes(), target.pitch(), {0, 0, 5, 7}, area);
  EXPECT_EQ(written.x, 2);
  EXPECT_EQ(written.y, 2);
  EXPECT_EQ(written.w, 1);
  EXPECT_EQ(written.h, 3);
  const char* rows[] = {".....", ".....", "..j..", "..j..", "..j..", ".....", "....."};
  for (int y = 0; y < 7; ++y) EXPECT_EQ(target.row(y), rows[y]) << "row " << y;
  // And the picture pixels under a window rectangle are the ones to redo.
  PictureArea under = area_under({0, 0, 5, 7}, 3, 3, {0, 1, 3, 4});
  EXPECT_EQ(under.left, 0);
  EXPECT_EQ(under.top, 0);
  EXPECT_EQ(under.right, 2);
  EXPECT_EQ(under.bottom, 2);
}

// Changed pixels drawn as text: '#' differs from the picture before.
std::string describe(const std::vector<std::string>& rows) {
  const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
  std::vector<uint8_t> before(w * h), now(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) now[y * w + x] = rows[y][x] == '#';
  std::string text;
  for (const PictureArea& a : changed_areas(now.data(), before.data(), w, h))
    text += (text.empty() ? "" : " ") + std::to_string(a.left) + "," + std::to_string(a.top) + "-" +
            std::to_string(a.right) + "," + std::to_string(a.bottom);
  return text;
}

TEST(ChangedAreas, RectanglesAroundWhatChanged) {
  const std::string gap(30, '.');
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    const char* areas;
  } const cases[] = {
      {"nothing", {"....", "...."}, ""},
      {"one pixel", {"....", "..#."}, "2,1-3,2"},
      {"last pixel", {"....", "...#"}, "3,1-4,2"},
      {"a shape over rows", {".#..", "###.", ".#.."}, "0,0-3,3"},
      {"close in a row", {"#" + std::string(10, '.') + "#"}, "0,0-12,1"},
      {"far apart in a row", {"#" + gap + "#"}, "0,0-1,1 31,0-32,1"},
      {"far apart in rows", {"#...", "....", "....", "...#"}, "0,0-1,1 3,3-4,4"},
      {"two columns down", {"#" + gap + "#", "#" + gap + "#"}, "0,0-1,2 31,0-32,2"},
      {"two columns that meet", {"#" + gap + "#", "#" + std::string(30, '#') + "#"}, "0,0-32,2"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(c.rows), c.areas) << c.name;
}

TEST(ChangedAreas, ManyChangesBecomeAFewRectanglesThatCoverThemAll) {
  // Pixels scattered by a fixed generator over a 64x48 picture: never more
  // than kMostChangedAreas rectangles, every changed pixel inside one, and
  // the rows of them all the band a row-wise display sends.
  const int w = 64, h = 48;
  uint32_t seed = 12345;
  for (int round = 0; round < 50; ++round) {
    std::vector<uint8_t> before(w * h), now(w * h);
    const int pixels = 1 + round % 25;
    for (int i = 0; i < pixels; ++i) {
      seed = seed * 1103515245 + 12345;
      now[(seed >> 8) % (w * h)] = 1;
    }
    const ChangedAreas changed = changed_areas(now.data(), before.data(), w, h);
    ASSERT_LE(changed.count(), kMostChangedAreas);
    int first = h, end = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (!now[y * w + x]) continue;
        first = std::min(first, y);
        end = std::max(end, y + 1);
        bool inside = false;
        for (const PictureArea& a : changed)
          inside |= x >= a.left && x < a.right && y >= a.top && y < a.bottom;
        EXPECT_TRUE(inside) << "round " << round << ": " << x << "," << y;
      }
    EXPECT_EQ(changed.rows().first, first);
    EXPECT_EQ(changed.rows().end, end);
  }
}

TEST(ChangedAreas, OneTooManyJoinsTheTwoClosest) {
  ChangedAreas areas;
  // Eight single pixels far apart along a diagonal, then one beside the
  // third: that one and the third become one.
  for (int i = 0; i < kMostChangedAreas; ++i) areas.add({i * 10, i * 10, i * 10 + 1, i * 10 + 1});
  areas.add({22, 20, 23, 21});
  ASSERT_EQ(areas.count(), kMostChangedAreas);
  int joined = 0;
  for (const PictureArea& a : areas)
    if (a.left == 20 && a.top == 20 && a.right == 23 && a.bottom == 21) ++joined;
  EXPECT_EQ(joined, 1);
  EXPECT_TRUE(ChangedAreas().empty());
  EXPECT_EQ(ChangedAreas::whole(640, 480).rows().end, 480);
}

TEST(WindowPicture, TheArrowStaysInsideThePicture) {
  // The arrow's tip at the picture's last column: only its first column,
  // the outline, lands inside; the border beside the picture stays as it was.
  Target target(6, 20);
  draw_arrow(target.bytes(), target.pitch(), {4, 0, 11, 17}, {0, 0, 5, 20}, 'B', 'W');
  EXPECT_EQ(target.row(0), "....B.");
  EXPECT_EQ(target.row(16), "......");
  for (int y = 0; y < 20; ++y) EXPECT_EQ(target.row(y)[5], '.') << "row " << y;
  // At twice the size, the tip is 2x2 outline and the fill starts below.
  Target big(8, 8);
  draw_arrow(big.bytes(), big.pitch(), {0, 0, 22, 34}, {0, 0, 8, 8}, 'B', 'W');
  EXPECT_EQ(big.row(0), "BB......");
  EXPECT_EQ(big.row(1), "BB......");
  EXPECT_EQ(big.row(4), "BBWWBB..");
}

}  // namespace
