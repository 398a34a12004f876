// The outlined shapes of the drawing library: 3-D bars, ellipses and
// polygons, their outline against their fill, and clipping, which must cut a
// shape exactly where the screen ends and change nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "drawing/bars.h"
#include "drawing/ellipse.h"
#include "drawing/line_steps.h"
#include "drawing/lines.h"
#include "drawing/pie.h"
#include "drawing/polygon.h"
#include "drawing/state.h"
#include "drawing/text.h"
#include "graphics_canvas.h"

namespace {

using graphics_test::Canvas;
using graphics_test::rows;

// Drawing colour 15, solid fill in colour 1.
gfx::State outlined() {
  gfx::State state;
  gfx::set_colour(state, 15);
  gfx::set_fill_style(state, gfx::kSolidFill, 1);
  return state;
}

TEST(GraphicsBar3d, FaceInTheFillOutlinedWithDepthAndTop) {
  Canvas canvas(12, 10);
  gfx::bar3d(canvas.surface(), outlined(), 1, 4, 5, 8, 4, true);
  EXPECT_EQ(canvas.picture(), rows({
                                  "............",
                                  ".....FFFFF..",
                                  "....F...FF..",
                                  "..FF..FF.F..",
                                  ".FFFFF...F..",
                                  ".F111F...F..",
                                  ".F111F..F...",
                                  ".F111FFF....",
                                  ".FFFFF......",
                                  "............",
                              }));
}

TEST(GraphicsBar3d, WithoutTopFlagNoTopSide) {
  Canvas canvas(12, 10);
  gfx::bar3d(canvas.surface(), outlined(), 1, 4, 5, 8, 4, false);
  EXPECT_EQ(canvas.window(0, 0, 12, 4),
            rows({"............", ".........F..", ".........F..", ".........F.."}));
}

TEST(GraphicsEllipse, OutlineInTheDrawingColourAroundTheFill) {
  Canvas canvas(7, 7);
  uint32_t written = gfx::fill_ellipse(canvas.surface(), outlined(), 3, 3, 2, 2);
  EXPECT_EQ(canvas.picture(), rows({
                                  ".......",
                                  "..FFF..",
                                  ".F111F.",
                                  ".F111F.",
                                  ".F111F.",
                                  "..FFF..",
                                  ".......",
                              }));
  EXPECT_EQ(written, 21u);  // every pixel once
}

TEST(GraphicsEllipse, WideEllipseHasAFlatTopAndNoGaps) {
  Canvas canvas(23, 7);
  gfx::fill_ellipse(canvas.surface(), outlined(), 11, 3, 10, 3);
  EXPECT_EQ(canvas.picture(), rows({
                                  "......FFFFFFFFFFF......",
                                  "...FFF11111111111FFF...",
                                  ".FF11111111111111111FF.",
                                  ".F1111111111111111111F.",
                                  ".FF11111111111111111FF.",
                                  "...FFF11111111111FFF...",
                                  "......FFFFFFFFFFF......",
                              }));
}

TEST(GraphicsEllipse, ZeroRadiiGiveLinesAndAPoint) {
  Canvas canvas(5, 5);
  gfx::fill_ellipse(canvas.surface(), outlined(), 2, 2, 2, 0);
  gfx::fill_ellipse(canvas.surface(), outlined(), 0, 2, 0, 2);
  gfx::fill_ellipse(canvas.surface(), outlined(), 4, 0, 0, 0);
  EXPECT_EQ(canvas.picture(), rows({"F...F", "F....", "FFFFF", "F....", "F...."}));
}

// The largest x in 0..rx with (x, dy) inside, by the inside test itself
// in 128 bits: 4 x^2 B^2 + 4 dy^2 A^2 <= A^2 B^2, A = 2rx + 1, B = 2ry + 1.
int32_t width_by_test(int32_t rx, int32_t ry, int32_t dy) {
  const __int128 a = 2 * __int128{rx} + 1, b = 2 * __int128{ry} + 1;
  auto inside = [&](__int128 x) {
    return 4 * x * x * b * b + 4 * __int128{dy} * dy * a * a <= a * a * b * b;
  };
  int32_t lo = 0, hi = rx;  // inside(lo) always holds
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo + 1) / 2;
    if (inside(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

TEST(GraphicsEllipse, RowWidthsFollowTheInsideTestInAnyOrder) {
  // Narrow radii are stepped by additions, the widest (from 2^14) tested in
  // 128 bits: both sides of that border, flat and tall ellipses, and rows
  // asked in order, backwards, and skipping many at once.
  const struct {
    int32_t rx, ry;
  } radii[] = {{0, 0},   {1, 0},   {0, 3},         {5, 6},     {10, 12},       {130, 80},
               {3, 400}, {400, 3}, {16383, 16383}, {16383, 5}, {16384, 16384}, {32767, 32767}};
  for (auto r : radii) {
    std::vector<int32_t> order;
    const int32_t step = std::max(1, r.ry / 300);
    for (int32_t dy = 0; dy <= r.ry; dy += step) order.push_back(dy);
    for (int32_t dy = r.ry; dy >= 0; dy -= 7 * step + 1) order.push_back(-dy);
    order.push_back(r.ry / 2);
    order.push_back(r.ry);
    gfx::EllipseRows rows(r.rx, r.ry);
    for (int32_t dy : order)
      ASSERT_EQ(rows.half_width(dy), width_by_test(r.rx, r.ry, dy < 0 ? -dy : dy))
          << r.rx << "x" << r.ry << " row " << dy;
    EXPECT_EQ(rows.half_width(r.ry + 1), -1);
  }
}

TEST(GraphicsEllipse, RowsOnTheSurfaceEvenForCentresFarOff) {
  // The rows y - dy (dy <= above) and y + dy (1 <= dy <= below) on a
  // surface 10 rows high, worked out in 64 bits here.
  const int32_t big = std::numeric_limits<int32_t>::max(),
                small = std::numeric_limits<int32_t>::min();
  const struct {
    int32_t y, above, below;
  } cases[] = {{4, 2, 3},
               {4, 20, 20},
               {0, 5, 5},
               {9, 5, 5},
               {-3, 5, 5},
               {-3, 5, 2},
               {12, 5, 5},
               {12, 2, 5},
               {-1000, 0, 1005},
               {1000, 995, 0},
               {small, big, big},
               {big, big, big},
               {small + 5, big, big},
               {big - 3, big, 0},
               {5, 0, 0}};
  for (auto c : cases) {
    const int64_t y = c.y;
    const int64_t above_from = std::max<int64_t>(0, y - 9),
                  above_to = std::min<int64_t>(c.above, y);
    const int64_t below_from = std::max<int64_t>(1, -y),
                  below_to = std::min<int64_t>(c.below, 9 - y);
    const gfx::RowsOnSurface r = gfx::rows_on_surface(c.y, c.above, c.below, 10);
    const std::string name =
        std::to_string(c.y) + " " + std::to_string(c.above) + " " + std::to_string(c.below);
    if (above_from <= above_to) {
      EXPECT_EQ(r.above_from, above_from) << name;
      EXPECT_EQ(r.above_to, above_to) << name;
    } else {
      EXPECT_GT(r.above_from, r.above_to) << name;
    }
    if (below_from <= below_to) {
      EXPECT_EQ(r.below_from, below_from) << name;
      EXPECT_EQ(r.below_to, below_to) << name;
    } else {
      EXPECT_GT(r.below_from, r.below_to) << name;
    }
  }
}

TEST(GraphicsPolygon, TriangleFilledAndOutlined) {
  Canvas canvas(9, 6);
  const int16_t points[] = {1, 1, 7, 1, 1, 4};
  gfx::fill_polygon(canvas.surface(), outlined(), 3, points);
  EXPECT_EQ(canvas.picture(), rows({
                                  ".........",
                                  ".FFFFFFF.",
                                  ".F11FF...",
                                  ".FFF.....",
                                  ".F.......",
                                  ".........",
                              }));
}

// Four points on a 9 x 9 canvas, outlined in `colour`, filled solid in
// `fill`.
std::string solid_four_points(const int16_t* points, int16_t colour, int16_t fill) {
  Canvas canvas(9, 9);
  gfx::State state;
  gfx::set_colour(state, colour);
  gfx::set_fill_style(state, gfx::kSolidFill, fill);
  gfx::fill_polygon(canvas.surface(), state, 4, points);
  return canvas.picture();
}

TEST(GraphicsPolygon, ScanlineFillReachesEveryEnclosedPart) {
  // A bow tie: two lobes touching at one point, which a flood fill from
  // inside one lobe would never leave. Outlined in the fill colour, so the
  // whole shape is one colour.
  const int16_t points[] = {0, 0, 8, 8, 8, 0, 0, 8};
  EXPECT_EQ(solid_four_points(points, 1, 1), rows({
                                                 "1.......1",
                                                 "11.....11",
                                                 "111...111",
                                                 "1111.1111",
                                                 "111111111",
                                                 "1111.1111",
                                                 "111...111",
                                                 "11.....11",
                                                 "1.......1",
                                             }));
}

TEST(GraphicsPolygon, TwoEdgesThatCrossTradeSides) {
  // An hourglass: its only slanted edges cross halfway down, so the edge
  // that bounds the fill on the left above the crossing bounds it on the
  // right below. Fill 2 inside an outline of 1.
  const int16_t points[] = {0, 0, 8, 0, 0, 8, 8, 8};
  EXPECT_EQ(solid_four_points(points, 1, 2), rows({
                                                 "111111111",
                                                 ".1222221.",
                                                 "..12221..",
                                                 "...121...",
                                                 "....1....",
                                                 "...121...",
                                                 "..12221..",
                                                 ".1222221.",
                                                 "111111111",
                                             }));
}

TEST(GraphicsPolygon, OverlapFollowsTheEvenOddRule) {
  // A five-pointed star drawn in one stroke: its pentagon centre is
  // enclosed twice and stays unfilled.
  Canvas canvas(21, 21);
  gfx::State state;
  gfx::set_colour(state, 15);
  gfx::set_fill_style(state, gfx::kSolidFill, 2);
  const int16_t star[] = {10, 0, 16, 20, 0, 7, 20, 7, 4, 20};
  gfx::fill_polygon(canvas.surface(), state, 5, star);
  EXPECT_FALSE(canvas.touched(10, 11));  // the centre
  EXPECT_EQ(canvas.at(10, 3), 2);        // the top point
  EXPECT_EQ(canvas.at(4, 8), 2);         // the left point
}

TEST(GraphicsPolygon, FewPointsAndTooManyPoints) {
  Canvas canvas(5, 3);
  const int16_t line[] = {0, 1, 4, 1};
  gfx::fill_polygon(canvas.surface(), outlined(), 2, line);
  EXPECT_EQ(canvas.picture(), rows({".....", "FFFFF", "....."}));
  static int16_t many[2 * (gfx::kMaxPolygonPoints + 1)] = {};
  EXPECT_EQ(gfx::fill_polygon(canvas.surface(), outlined(), gfx::kMaxPolygonPoints + 1, many), 0u);
  EXPECT_EQ(gfx::fill_polygon(canvas.surface(), outlined(), 0, line), 0u);
}

// ---- clipping -------------------------------------------------------------------

// A shape drawn with its coordinates offset by (dx, dy).
using Shape = std::function<void(const gfx::Surface&, int dx, int dy)>;

struct ClipCase {
  const char* name;
  Shape draw;
};

gfx::State hatch() {
  gfx::State state;
  gfx::set_colour(state, 14);
  gfx::set_fill_style(state, 7, 3);
  gfx::set_text_style(state, gfx::kTriplexFont, gfx::kHorizontal, gfx::kUserCharSize);
  gfx::set_user_char_size(state, 1, 2, 1, 2);
  return state;
}

// Shapes reaching over the edges of a 24x24 surface at offset (0, 0).
std::vector<ClipCase> clipped_shapes(const gfx::State& s) {
  return {
      {"bar over the left edge",
       [s](auto& f, int dx, int dy) { gfx::bar(f, s, dx - 9, dy + 3, dx + 5, dy + 11); }},
      {"bar over all edges",
       [s](auto& f, int dx, int dy) { gfx::bar(f, s, dx - 2, dy - 3, dx + 30, dy + 26); }},
      {"bar3d over the top",
       [s](auto& f, int dx, int dy) {
         gfx::bar3d(f, s, dx + 3, dy + 2, dx + 12, dy + 20, 15, true);
       }},
      {"ellipse over the right edge",
       [s](auto& f, int dx, int dy) { gfx::fill_ellipse(f, s, dx + 20, dy + 12, 10, 7); }},
      {"ellipse over the bottom",
       [s](auto& f, int dx, int dy) { gfx::fill_ellipse(f, s, dx + 8, dy + 22, 6, 9); }},
      {"circle over all edges",
       [s](auto& f, int dx, int dy) { gfx::fill_ellipse(f, s, dx + 12, dy + 12, 20, 20); }},
      {"pie over the top left corner",
       [s](auto& f, int dx, int dy) { gfx::pie_slice(f, s, dx + 2, dy + 3, 30, 300, 12); }},
      {"pie over the bottom",
       [s](auto& f, int dx, int dy) { gfx::pie_slice(f, s, dx + 12, dy + 20, 200, 340, 20); }},
      {"ellipse with its centre above the surface",
       [s](auto& f, int dx, int dy) { gfx::fill_ellipse(f, s, dx + 12, dy - 5, 8, 9); }},
      {"pie with its centre below the surface",
       [s](auto& f, int dx, int dy) { gfx::pie_slice(f, s, dx + 10, dy + 28, 20, 160, 12); }},
      {"pie with its centre right of the surface",
       [s](auto& f, int dx, int dy) { gfx::pie_slice(f, s, dx + 30, dy + 12, 100, 260, 10); }},
      {"polygon over three edges",
       [s](auto& f, int dx, int dy) {
         const int16_t p[] = {static_cast<int16_t>(dx - 10), static_cast<int16_t>(dy + 5),
                              static_cast<int16_t>(dx + 40), static_cast<int16_t>(dy - 8),
                              static_cast<int16_t>(dx + 15), static_cast<int16_t>(dy + 35)};
         gfx::fill_polygon(f, s, 3, p);
       }},
      {"line through the corners",
       [s](auto& f, int dx, int dy) { gfx::draw_line(f, dx - 20, dy - 15, dx + 43, dy + 40, 6); }},
      {"bitmap text over the left edge",
       [s](auto& f, int dx, int dy) {
         gfx::State t = s;
         gfx::set_text_style(t, gfx::kBitmapFont, gfx::kHorizontal, 2);
         gfx::draw_text(f, t, dx - 5, dy + 4, "AB");
       }},
      {"vertical text over the bottom",
       [s](auto& f, int dx, int dy) {
         gfx::State t = s;
         gfx::set_text_style(t, gfx::kBitmapFont, gfx::kVertical, 1);
         gfx::draw_text(f, t, dx + 8, dy + 10, "Wxyz");
       }},
      {"stroked text over the right edge",
       [s](auto& f, int dx, int dy) { gfx::draw_text(f, s, dx + 6, dy + 2, "Kg"); }},
  };
}

TEST(GraphicsClipping, ClippedShapeIsTheWindowOfTheWholeShape) {
  // Each shape is drawn on a 24x24 surface reaching over its edges, and
  // moved by (24, 24) onto a 72x72 surface that holds it whole: the small
  // picture must be exactly that window of the large one. The offset is a
  // multiple of 8, so the patterns line up too.
  for (const ClipCase& c : clipped_shapes(hatch())) {
    Canvas small(24, 24), large(72, 72);
    c.draw(small.surface(), 0, 0);
    c.draw(large.surface(), 24, 24);
    EXPECT_EQ(small.picture(), large.window(24, 24, 24, 24)) << c.name;
    EXPECT_TRUE(small.guard_intact()) << c.name;
    EXPECT_TRUE(large.guard_intact()) << c.name << " does not fit the large surface";
    // Something was cut off.
    EXPECT_GT(72 * 72 - large.count(graphics_test::kUntouched),
              24 * 24 - small.count(graphics_test::kUntouched))
        << c.name;
  }
}

TEST(GraphicsClipping, ShapesFarOffTheSurfaceWriteNothing) {
  Canvas canvas(8, 8);
  const gfx::State s = hatch();
  const gfx::Surface f = canvas.surface();
  EXPECT_EQ(gfx::fill_ellipse(f, s, -32768, 4, 32767, 3), 0u);
  EXPECT_EQ(gfx::fill_ellipse(f, s, 4, 32767, 5, 32700), 0u);
  EXPECT_EQ(gfx::pie_slice(f, s, 30000, -30000, 0, 90, 100), 0u);
  EXPECT_EQ(gfx::draw_line(f, -32768, -32768, 32767, -5, 1), 0u);
  EXPECT_TRUE(canvas.guard_intact());
  // A huge circle centred off the surface still covers it exactly.
  EXPECT_GT(gfx::fill_ellipse(f, s, -20000, 4, 20005, 20005), 0u);
  EXPECT_TRUE(canvas.guard_intact());
  EXPECT_EQ(canvas.at(5, 4), 14);  // the outline crosses row 4 at x = 5
  EXPECT_FALSE(canvas.touched(6, 4));
}

}  // namespace

namespace {

// A screen held apart from the surface, as a planar adapter's is, reached
// through a row writer that knows nothing of the shapes.
Canvas* written_screen = nullptr;

void write_run(int32_t y, int32_t x0, int32_t x1, uint8_t colour, uint8_t pattern, bool opaque) {
  gfx::Surface screen = written_screen->surface();
  for (int32_t x = x0; x <= x1; ++x) {
    if (pattern & (0x80 >> (x & 7)))
      screen.row(y)[x] = colour;
    else if (opaque)
      screen.row(y)[x] = 0;
  }
}

// Blocks as the row writer would write them row by row, but each in one call.
std::vector<int32_t> block_heights;
void write_block(int32_t y0, int32_t y1, int32_t x0, int32_t x1, uint8_t colour,
                 const uint8_t* patterns) {
  block_heights.push_back(y1 - y0 + 1);
  for (int32_t y = y0; y <= y1; ++y) write_run(y, x0, x1, colour, patterns[y & 7], true);
}

// Rows in pairs about a centre row, those on the screen, as run after run.
uint32_t write_mirrored(int32_t y, int16_t from, const int16_t* runs, uint16_t count,
                        uint8_t colour, const uint8_t* patterns) {
  uint32_t pixels = 0;
  for (uint16_t i = 0; i < count; ++i) {
    const int32_t dy = from + i;
    if (runs[2 * i] > runs[2 * i + 1]) continue;
    for (int32_t row : {y - dy, y + dy}) {
      if (row >= 0 && row < written_screen->surface().height) {
        write_run(row, runs[2 * i], runs[2 * i + 1], colour, patterns ? patterns[row & 7] : 0xFF,
                  true);
        pixels += static_cast<uint32_t>(runs[2 * i + 1] - runs[2 * i] + 1);
      }
      if (dy == 0) break;
    }
  }
  return pixels;
}

// Runs on rows of their own, many a call, as run after run.
uint32_t write_rows(const int16_t* runs, uint16_t count, uint8_t colour, const uint8_t* patterns) {
  uint32_t pixels = 0;
  for (uint16_t i = 0; i < count; ++i, runs += 3) {
    write_run(runs[0], runs[1], runs[2], colour, patterns ? patterns[runs[0] & 7] : 0xFF, true);
    pixels += static_cast<uint32_t>(runs[2] - runs[1] + 1);
  }
  return pixels;
}
const gfx::RowWriter kBatchingWriter{write_run,   nullptr,        nullptr,   nullptr,
                                     write_block, write_mirrored, write_rows};

// A surface that writes onto `screen` through `writer` alone.
gfx::Surface written_through(Canvas& screen, const gfx::RowWriter& writer) {
  written_screen = &screen;
  gfx::Surface through = screen.surface();
  through.pixels = nullptr;
  through.writer = &writer;
  return through;
}

// Runs on rows of their own as write_rows writes them, the batches' sizes
// noted.
std::vector<int32_t> row_batches;
uint32_t note_rows(const int16_t* runs, uint16_t count, uint8_t colour, const uint8_t* patterns) {
  row_batches.push_back(count);
  return write_rows(runs, count, colour, patterns);
}

// A part of a line, pixel by pixel as LineSteps steps it.
void write_line_part(const gfx::LinePart& part, uint8_t colour) {
  gfx::LineSteps<int32_t> steps(part.major_steps, part.minor_steps);
  steps.err = part.err;
  int32_t x = part.x, y = part.y;
  write_run(y, x, x, colour, 0xFF, true);
  for (int32_t n = part.count; n > 0; --n) {
    const bool side = steps.sideways();
    if (part.across || side) x += part.sx;
    if (!part.across || side) y += part.sy;
    write_run(y, x, x, colour, 0xFF, true);
  }
}

TEST(GraphicsRowWriter, ShapesThroughARowWriterEqualTheFramebuffers) {
  for (const gfx::RowWriter& writer :
       {gfx::RowWriter{write_run},
        gfx::RowWriter{write_run, nullptr, nullptr, nullptr, write_block},
        gfx::RowWriter{write_run, nullptr, nullptr, nullptr, write_block, write_mirrored},
        kBatchingWriter,
        gfx::RowWriter{write_run, nullptr, nullptr, nullptr, nullptr, nullptr, write_rows,
                       write_line_part}}) {
    gfx::State plain = hatch();
    gfx::set_fill_style(plain, gfx::kSolidFill, 5);
    // Solid discs: the fill in the drawing colour.
    gfx::State solid = plain;
    gfx::set_colour(solid, 5);
    gfx::State bitmap = plain;
    gfx::set_text_style(bitmap, gfx::kBitmapFont, gfx::kHorizontal, 1);
    std::vector<ClipCase> cases = clipped_shapes(hatch());
    for (ClipCase& c : clipped_shapes(plain)) cases.push_back(c);
    for (ClipCase& c : clipped_shapes(solid)) cases.push_back(c);
    cases.push_back({"solid ellipses whole, wide, tall, far off", [solid](auto& f, int dx, int dy) {
                       gfx::fill_ellipse(f, solid, dx + 6, dy + 5, 3, 4);
                       gfx::fill_ellipse(f, solid, dx + 12, dy + 17, 11, 2);
                       gfx::fill_ellipse(f, solid, dx + 19, dy + 12, 1, 40);
                       gfx::fill_ellipse(f, solid, dx - 3, dy + 30, 6, 7);
                       gfx::fill_ellipse(f, solid, dx + 10, dy + 20, 0, 0);
                       gfx::fill_ellipse(f, solid, dx + 3, dy + 20, 4, 22);
                     }});
    cases.push_back({"bitmap text at odd places", [bitmap](auto& f, int dx, int dy) {
                       gfx::draw_text(f, bitmap, dx + 3, dy + 2, "Ag");
                       gfx::draw_text(f, bitmap, dx + 5, dy + 13, "W");
                       gfx::draw_text(f, bitmap, dx + 19, dy + 20, "x");
                     }});
    cases.push_back(
        {"polygons crossing themselves, slivers from far off", [plain](auto& f, int dx, int dy) {
           auto at = [](int v) { return static_cast<int16_t>(v); };
           const int16_t zigzag[] = {at(dx - 4),  at(dy + 1),  at(dx + 22), at(dy + 3), at(dx + 2),
                                     at(dy + 9),  at(dx + 27), at(dy + 14), at(dx + 1), at(dy + 20),
                                     at(dx + 20), at(dy + 30), at(dx + 9),  at(dy - 6)};
           gfx::fill_polygon(f, plain, 7, zigzag);
           const int16_t sliver[] = {at(dx + 3),  at(dy + 2),  -30000, 32000,       at(dx + 9),
                                     at(dy + 23), at(dx + 14), -31000, at(dx + 15), at(dy + 2)};
           gfx::fill_polygon(f, plain, 5, sliver);
           const int16_t beside[] = {at(dx + 12), at(dy - 40), at(dx + 30),
                                     30000,       at(dx - 9),  at(dy + 50)};
           gfx::fill_polygon(f, plain, 3, beside);
         }});
    cases.push_back({"pixels", [](auto& f, int dx, int dy) {
                       for (int i = -2; i < 26; i += 3) gfx::put_pixel(f, dx + i, dy + i / 2, 9);
                     }});
    for (const ClipCase& c : cases) {
      Canvas direct(24, 24), written(24, 24);
      c.draw(direct.surface(), 0, 0);
      gfx::Surface through = written_through(written, writer);
      c.draw(through, 0, 0);
      EXPECT_EQ(written.picture(), direct.picture()) << c.name;
      EXPECT_TRUE(written.guard_intact()) << c.name;
    }
  }
}

TEST(GraphicsRowWriter, EllipsesInMirroredRowsEqualTheFramebuffers) {
  // Outlined in another colour (patterned, solid and empty fills) and solid:
  // whole, clipped, flat, thin; a circle and an ellipse far past the 32-bit
  // steps but for their radii's common factor, and one whose radii share
  // none.
  gfx::State plain = hatch(), solid = hatch(), empty = hatch();
  gfx::set_fill_style(plain, gfx::kSolidFill, 5);
  gfx::set_fill_style(solid, gfx::kSolidFill, 5);
  gfx::set_colour(solid, 5);
  gfx::set_fill_style(empty, gfx::kEmptyFill, 5);
  const struct {
    int32_t x, y, rx, ry;
  } ellipses[] = {{6, 5, 3, 4},        {12, 17, 11, 2},     {12, 12, 9, 0},    {19, 12, 1, 40},
                  {-3, 30, 6, 7},      {26, 8, 3, 3},       {10, 20, 0, 0},    {12, -5, 8, 9},
                  {60, 150, 130, 130}, {-100, 12, 110, 20}, {12, 40, 517, 22}, {12, 6, 5000, 3}};
  const gfx::RowWriter writer{write_run, nullptr, nullptr, nullptr, nullptr, write_mirrored};
  for (const gfx::State& state : {hatch(), plain, solid, empty}) {
    for (const auto& e : ellipses) {
      Canvas direct(64, 300), written(64, 300);
      gfx::Surface through = written_through(written, writer);
      EXPECT_EQ(gfx::fill_ellipse(through, state, e.x, e.y, e.rx, e.ry),
                gfx::fill_ellipse(direct.surface(), state, e.x, e.y, e.rx, e.ry))
          << e.x << "," << e.y << " " << e.rx << "x" << e.ry;
      EXPECT_EQ(written.picture(), direct.picture()) << e.x << "," << e.y << " " << e.rx;
      EXPECT_TRUE(written.guard_intact());
    }
  }
}

TEST(GraphicsRowWriter, BarsGoToABlockWriterInOneCall) {
  const gfx::RowWriter writer{write_run, nullptr, nullptr, nullptr, write_block};
  Canvas written(24, 24);
  gfx::Surface through = written_through(written, writer);
  block_heights.clear();
  EXPECT_EQ(gfx::bar(through, hatch(), -3, 5, 30, 9), 24u * 5);
  EXPECT_EQ(gfx::bar(through, hatch(), 2, 30, 4, 40), 0u);  // wholly below
  EXPECT_EQ(block_heights, std::vector<int32_t>{5});
}

TEST(GraphicsRowWriter, PolygonRowsGoToTheWriterInBatches) {
  const gfx::RowWriter writer{write_run, nullptr, nullptr, nullptr, nullptr, nullptr, note_rows};
  Canvas written(24, 80);
  const gfx::Surface through = written_through(written, writer);
  const gfx::State s = hatch();
  row_batches.clear();
  // Rows 5..74 filled (the lower end's row is not the edges' own), one run
  // each, cut to the surface.
  const int16_t wedge[] = {-10, 5, 30, 5, 10, 75};
  const uint32_t filled = gfx::fill_polygon(through, s, 3, wedge);
  EXPECT_EQ(row_batches, (std::vector<int32_t>{32, 32, 6}));
  Canvas direct(24, 80);
  EXPECT_EQ(gfx::fill_polygon(direct.surface(), s, 3, wedge), filled);
  EXPECT_EQ(written.picture(), direct.picture());
}

}  // namespace

namespace {

// The runs a line hands a row writer: each row's pixels in one call, and,
// with a writer that takes columns, each column's too.
struct LineRun {
  int32_t x0, y0, x1, y1;
};
std::vector<LineRun> line_runs;

void note_run(int32_t y, int32_t x0, int32_t x1, uint8_t, uint8_t, bool) {
  line_runs.push_back({x0, y, x1, y});
}

void note_column(int32_t x, int32_t y0, int32_t y1, uint8_t) {
  line_runs.push_back({x, y0, x, y1});
}

TEST(GraphicsRowWriter, LinesGoToTheWriterInRowsAndColumns) {
  const gfx::RowWriter rows_only{note_run};
  const gfx::RowWriter with_columns{note_run, note_column};
  struct LineCase {
    int x0, y0, x1, y1;
    size_t row_calls, column_calls;  // calls on the 24 x 24 surface
  };
  const LineCase cases[] = {
      {0, 0, 23, 5, 6, 6},     // shallow: four pixels or so a row
      {23, 5, 0, 0, 6, 6},     // the same line drawn the other way
      {3, 2, 3, 20, 19, 1},    // vertical: one column
      {3, 20, 3, 2, 19, 1},    // upward
      {0, 0, 23, 23, 24, 24},  // diagonal: neither
      {2, 0, 4, 23, 24, 3},    // steep: three columns of eight
      {-10, 4, 30, 9, 4, 4},   // clipped at both sides: rows 5 to 8 left
      {5, -30, 5, 40, 24, 1},  // clipped at top and bottom
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1);
    Canvas direct(24, 24);
    const uint32_t direct_count = gfx::draw_line(direct.surface(), c.x0, c.y0, c.x1, c.y1, 3);
    for (const gfx::RowWriter* writer : {&rows_only, &with_columns}) {
      line_runs.clear();
      gfx::Surface through = direct.surface();
      through.pixels = nullptr;
      through.writer = writer;
      EXPECT_EQ(gfx::draw_line(through, c.x0, c.y0, c.x1, c.y1, 3), direct_count);
      EXPECT_EQ(line_runs.size(), writer == &rows_only ? c.row_calls : c.column_calls);
      Canvas written(24, 24);
      for (const LineRun& run : line_runs)
        for (int32_t y = run.y0; y <= run.y1; ++y)
          for (int32_t x = run.x0; x <= run.x1; ++x) written.surface().row(y)[x] = 3;
      EXPECT_EQ(written.picture(), direct.picture());
    }
  }
}

// The plain Bresenham loop, one pixel a step from the first end: every line
// must have exactly its pixels, on any surface, clipped or not.
std::vector<std::pair<int32_t, int32_t>> bresenham(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  std::vector<std::pair<int32_t, int32_t>> pixels;
  const int32_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  for (int32_t err = dx - dy;;) {
    pixels.emplace_back(x0, y0);
    if (x0 == x1 && y0 == y1) return pixels;
    const int32_t e2 = 2 * err;
    if (e2 > -dy) err -= dy, x0 += sx;
    if (e2 < dx) err += dx, y0 += sy;
  }
}

// A part of a line as a writer that steps lines itself would write it: a
// run of one pixel a step.
void note_line_part(const gfx::LinePart& part, uint8_t) {
  gfx::LineSteps<int32_t> steps(part.major_steps, part.minor_steps);
  steps.err = part.err;
  int32_t x = part.x, y = part.y;
  line_runs.push_back({x, y, x, y});
  for (int32_t n = part.count; n > 0; --n) {
    const bool side = steps.sideways();
    if (part.across || side) x += part.sx;
    if (!part.across || side) y += part.sy;
    line_runs.push_back({x, y, x, y});
  }
}

TEST(GraphicsRowWriter, EveryLineHasThePlainLoopsPixels) {
  const gfx::RowWriter rows_only{note_run};
  const gfx::RowWriter with_columns{note_run, note_column};
  const gfx::RowWriter with_parts{note_run, note_column, nullptr, nullptr,
                                  nullptr,  nullptr,     nullptr, note_line_part};
  // From a few starts (inside, on an edge, beyond it, far beyond it, where
  // the steps off the surface are passed over) to every end in and around a
  // 16 x 12 surface.
  const std::pair<int32_t, int32_t> starts[] = {{0, 0},         {7, 5},     {15, 11},  {3, 11},
                                                {-4, 6},        {9, -7},    {-40, 29}, {61, -23},
                                                {-37, -50},     {30, 400},  {-300, 7}, {5, -3000},
                                                {-2000, -1500}, {2500, 30}, {-9, 13}};
  for (auto [x0, y0] : starts) {
    for (int32_t y1 = -3; y1 < 15; ++y1) {
      for (int32_t x1 = -3; x1 < 19; ++x1) {
        SCOPED_TRACE(testing::Message() << x0 << "," << y0 << " - " << x1 << "," << y1);
        Canvas expected(16, 12);
        uint32_t expected_count = 0;
        for (auto [x, y] : bresenham(x0, y0, x1, y1)) {
          if (x < 0 || y < 0 || x >= 16 || y >= 12) continue;
          expected.surface().row(y)[x] = 6;
          ++expected_count;
        }
        Canvas direct(16, 12);
        EXPECT_EQ(gfx::draw_line(direct.surface(), x0, y0, x1, y1, 6), expected_count);
        EXPECT_EQ(direct.picture(), expected.picture());
        EXPECT_TRUE(direct.guard_intact());
        for (const gfx::RowWriter* writer : {&rows_only, &with_columns, &with_parts}) {
          line_runs.clear();
          gfx::Surface through = direct.surface();
          through.pixels = nullptr;
          through.writer = writer;
          EXPECT_EQ(gfx::draw_line(through, x0, y0, x1, y1, 6), expected_count);
          Canvas written(16, 12);
          for (const LineRun& run : line_runs)
            for (int32_t y = run.y0; y <= run.y1; ++y)
              for (int32_t x = run.x0; x <= run.x1; ++x) {
                EXPECT_NE(written.at(x, y), 6) << "written twice: " << x << "," << y;
                written.surface().row(y)[x] = 6;
              }
          EXPECT_EQ(written.picture(), expected.picture());
        }
      }
    }
  }
}

// A writer that takes whole paths and bitmap cells, as the VGA's does:
// each line stepped by the plain loop, each cell bit by bit, onto the
// written screen.
std::vector<int32_t> path_lengths;
int32_t cells = 0;

uint32_t write_path(const int32_t* points, uint16_t count, uint8_t colour) {
  path_lengths.push_back(count);
  uint32_t pixels = 0;
  for (uint16_t i = 1; i < count; ++i) {
    const auto line =
        bresenham(points[2 * i - 2], points[2 * i - 1], points[2 * i], points[2 * i + 1]);
    for (auto [x, y] : line) written_screen->surface().row(y)[x] = colour;
    pixels += static_cast<uint32_t>(line.size());
  }
  return pixels;
}

uint32_t write_cell(int32_t x, int32_t y, const uint8_t* rows, uint8_t colour) {
  ++cells;
  uint32_t pixels = 0;
  for (int32_t r = 0; r < 8; ++r)
    for (int32_t c = 0; c < 8; ++c)
      if (rows[r] & (0x80 >> c)) {
        written_screen->surface().row(y + r)[x + c] = colour;
        ++pixels;
      }
  return pixels;
}

TEST(GraphicsRowWriter, PathsAndCellsWhollyOnTheSurfaceGoToTheWriterWhole) {
  const gfx::RowWriter writer{write_run, nullptr, write_path, write_cell};
  gfx::State triplex = hatch(), small_vertical = hatch(), bitmap = hatch();
  gfx::set_text_style(triplex, gfx::kTriplexFont, gfx::kHorizontal, 2);
  gfx::set_text_style(small_vertical, gfx::kSmallFont, gfx::kVertical, 4);
  gfx::set_text_style(bitmap, gfx::kBitmapFont, gfx::kHorizontal, 1);
  const int32_t zigzag[] = {2, 2, 20, 5, 3, 30, 37, 38, 37, 1, 0, 39};
  const int32_t over_edge[] = {2, 2, 20, 5, 45, 9, 30, 20};
  const struct {
    const char* name;
    std::function<uint32_t(const gfx::Surface&)> draw;
    int32_t longest_path;  // points in the longest path the writer took, 0 for none
    int32_t cells;         // bitmap cells it took
  } cases[] = {
      // '&' has a path of 34 or 36 points, handed on as 32 and the rest.
      {"text", [&](auto& f) { return gfx::draw_text(f, triplex, 1, 2, "&9"); }, 32, 0},
      {"vertical text", [&](auto& f) { return gfx::draw_text(f, small_vertical, 3, 1, "S&"); }, 32,
       0},
      // The strokes of 'W' beyond the edge come as runs.
      {"text over the right edge", [&](auto& f) { return gfx::draw_text(f, triplex, 14, 2, "&W"); },
       32, 0},
      {"path", [&](auto& f) { return gfx::draw_polyline(f, zigzag, 6, 5); }, 6, 0},
      {"path over the right edge", [&](auto& f) { return gfx::draw_polyline(f, over_edge, 4, 5); },
       0, 0},
      {"line", [](auto& f) { return gfx::draw_line(f, 39, 0, 0, 17, 4); }, 2, 0},
      // The last cell ends on the right edge.
      {"bitmap text", [&](auto& f) { return gfx::draw_text(f, bitmap, 0, 3, "Kg&@W"); }, 0, 5},
      // At every offset within a byte; 'X' lies beyond the edge.
      {"bitmap text at odd places",
       [&](auto& f) {
         uint32_t pixels = 0;
         for (int i = 1; i < 8; ++i) pixels += gfx::draw_text(f, bitmap, i * 4 - 1, i * 4, "#");
         return pixels + gfx::draw_text(f, bitmap, 32, 30, "MX");
       },
       0, 8},
  };
  for (const auto& c : cases) {
    Canvas direct(40, 40), written(40, 40);
    written_screen = &written;
    path_lengths.clear();
    cells = 0;
    gfx::Surface through = written.surface();
    through.pixels = nullptr;
    through.writer = &writer;
    EXPECT_EQ(c.draw(through), c.draw(direct.surface())) << c.name;
    EXPECT_EQ(written.picture(), direct.picture()) << c.name;
    EXPECT_TRUE(written.guard_intact()) << c.name;
    int32_t longest = 0;
    for (int32_t n : path_lengths) longest = std::max(longest, n);
    EXPECT_EQ(longest, c.longest_path) << c.name;
    EXPECT_EQ(cells, c.cells) << c.name;
  }
}

// Slices handed to a writer in batches of rows: every pair of angles a few
// degrees apart all round, on and across the surface's edges, the same
// pixels and the same count as on a surface in memory.
TEST(GraphicsRowWriter, SlicesInBatchesOfRowsEqualTheFramebuffers) {
  gfx::State hatched = hatch();
  gfx::State own = hatch();
  gfx::set_fill_style(own, gfx::kSolidFill, 14);
  const struct {
    int32_t x, y, radius;
  } discs[] = {{20, 19, 17}, {3, 30, 26}, {36, -4, 30}, {-9, 45, 40}, {19, 20, 0}, {18, 18, 1}};
  for (const gfx::State& state : {hatched, own})
    for (const auto& d : discs)
      for (int32_t start = -5; start < 370; start += 11)
        for (int32_t sweep = 0; sweep <= 370; sweep += 13) {
          Canvas direct(40, 38), written(40, 38);
          gfx::Surface through = written_through(written, kBatchingWriter);
          const int32_t end = start + sweep;
          const uint32_t count =
              gfx::pie_slice(direct.surface(), state, d.x, d.y, start, end, d.radius);
          ASSERT_EQ(gfx::pie_slice(through, state, d.x, d.y, start, end, d.radius), count)
              << d.x << "," << d.y << " r " << d.radius << " " << start << ".." << end;
          ASSERT_EQ(written.picture(), direct.picture())
              << d.x << "," << d.y << " r " << d.radius << " " << start << ".." << end;
        }
}

// Pixels the library counts as written are what the platform charges: a
// shape wholly on a surface in memory counts the same as through a writer.
TEST(GraphicsRowWriter, ShapesCountTheSamePixelsEitherWay) {
  const gfx::RowWriter writer{write_run};
  gfx::State s = hatch();
  // Filled in the drawing colour itself, as a wiping black ellipse is.
  gfx::State own = hatch();
  gfx::set_fill_style(own, gfx::kSolidFill, 14);
  using Count = std::function<uint32_t(const gfx::Surface&)>;
  const struct {
    const char* name;
    Count draw;
  } cases[] = {
      {"ellipse", [s](auto& f) { return gfx::fill_ellipse(f, s, 12, 11, 9, 6); }},
      {"flat ellipse", [s](auto& f) { return gfx::fill_ellipse(f, s, 12, 11, 11, 0); }},
      {"circle", [s](auto& f) { return gfx::fill_ellipse(f, s, 11, 12, 10, 10); }},
      {"slice within a quarter", [s](auto& f) { return gfx::pie_slice(f, s, 11, 12, 10, 80, 10); }},
      {"slice through 0 degrees",
       [s](auto& f) { return gfx::pie_slice(f, s, 11, 12, 300, 30, 10); }},
      {"slice beyond a half-turn",
       [s](auto& f) { return gfx::pie_slice(f, s, 11, 12, 100, 350, 11); }},
      {"whole disc", [s](auto& f) { return gfx::pie_slice(f, s, 11, 12, 0, 360, 9); }},
      {"ellipse in its own colour",
       [own](auto& f) { return gfx::fill_ellipse(f, own, 12, 11, 9, 6); }},
      {"slice in its own colour",
       [own](auto& f) { return gfx::pie_slice(f, own, 11, 12, 100, 350, 11); }},
  };
  for (const auto& c : cases) {
    Canvas direct(24, 24), written(24, 24);
    gfx::Surface through = written_through(written, writer);
    uint32_t count = c.draw(direct.surface());
    EXPECT_EQ(c.draw(through), count) << c.name;
    EXPECT_EQ(written.picture(), direct.picture()) << c.name;
    EXPECT_GT(count, 0u) << c.name;
  }
}

}  // namespace
