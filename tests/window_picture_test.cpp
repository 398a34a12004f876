// The picture converted and scaled into a window's pixels in one pass, only
// the changed rows again, and the pointer's arrow over it.
#include "platform/display/window_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::changed_rows;
using platform::draw_arrow;
using platform::expand_picture;
using platform::PictureRows;
using platform::rows_under;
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
    WindowRect band =
        expand_picture(picture, 3, 2, kLetters, target.bytes(), target.pitch(), c.place, {0, 2});
    for (int y = 0; y < c.target_h; ++y) EXPECT_EQ(target.row(y), c.rows[y]) << "row " << y;
    EXPECT_EQ(band.y, c.place.y);
    EXPECT_EQ(band.h, c.place.h);
  }
}

TEST(WindowPicture, ABandRewritesOnlyTheWindowRowsOfItsPictureRows) {
  // Three picture rows at a height of 7: rows 0,0,1,1,1,2,2 (by centres).
  const uint8_t before[] = {0, 0, 0, 0, 0, 0};
  const uint8_t after[] = {0, 0, 9, 9, 0, 0};  // only the middle row changed
  const PictureRows band = changed_rows(after, before, 2, 3);
  ASSERT_EQ(band.first, 1);
  ASSERT_EQ(band.end, 2);
  Target target(2, 7);
  expand_picture(before, 2, 3, kLetters, target.bytes(), target.pitch(), {0, 0, 2, 7}, {0, 3});
  WindowRect written =
      expand_picture(after, 2, 3, kLetters, target.bytes(), target.pitch(), {0, 0, 2, 7}, band);
  EXPECT_EQ(written.y, 2);
  EXPECT_EQ(written.h, 3);
  const char* rows[] = {"aa", "aa", "jj", "jj", "jj", "aa", "aa"};
  for (int y = 0; y < 7; ++y) EXPECT_EQ(target.row(y), rows[y]) << "row " << y;
  // And the rows under a window rectangle are the ones a band must redo.
  PictureRows under = rows_under({0, 0, 2, 7}, 3, {0, 1, 1, 4});
  EXPECT_EQ(under.first, 0);
  EXPECT_EQ(under.end, 2);
}

TEST(WindowPicture, ChangedRowsSpanFirstToLastDifference) {
  const uint8_t base[] = {1, 1, 2, 2, 3, 3, 4, 4};
  struct Case {
    const char* name;
    uint8_t now[8];
    int first, end;
  } const cases[] = {
      {"same", {1, 1, 2, 2, 3, 3, 4, 4}, 0, 0},
      {"first row", {0, 1, 2, 2, 3, 3, 4, 4}, 0, 1},
      {"last pixel", {1, 1, 2, 2, 3, 3, 4, 0}, 3, 4},
      {"two apart", {1, 1, 2, 0, 3, 3, 0, 4}, 1, 4},
  };
  for (const Case& c : cases) {
    PictureRows rows = changed_rows(c.now, base, 2, 4);
    EXPECT_EQ(rows.empty(), c.first == c.end) << c.name;
    if (!rows.empty()) {
      EXPECT_EQ(rows.first, c.first) << c.name;
      EXPECT_EQ(rows.end, c.end) << c.name;
    }
  }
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
