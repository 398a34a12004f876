// Pie slices: how start and end angles are read, and the property the drive
// pie depends on: slices whose angles run around the circle cover the disc
// exactly once, without gaps or double pixels along their shared edges.
#include <gtest/gtest.h>

#include <vector>

#include "drawing/ellipse.h"
#include "drawing/pie.h"
#include "drawing/state.h"
#include "graphics_canvas.h"

namespace {

using graphics_test::Canvas;
using graphics_test::rows;

gfx::State pie_state(uint8_t outline, uint8_t fill) {
  gfx::State state;
  gfx::set_colour(state, outline);
  gfx::set_fill_style(state, gfx::kSolidFill, fill);
  return state;
}

TEST(GraphicsPie, QuarterFromThreeOClockCounterClockwise) {
  Canvas canvas(11, 11);
  gfx::pie_slice(canvas.surface(), pie_state(15, 2), 5, 5, 0, 90, 4);
  EXPECT_EQ(canvas.picture(), rows({
                                  "...........",
                                  ".....FFF...",
                                  ".....F22F..",
                                  ".....F222F.",
                                  ".....F222F.",
                                  ".....FFFFF.",
                                  "...........",
                                  "...........",
                                  "...........",
                                  "...........",
                                  "...........",
                              }));
}

TEST(GraphicsPie, EqualAnglesFillNothingButTheRadius) {
  Canvas canvas(11, 11);
  gfx::pie_slice(canvas.surface(), pie_state(15, 2), 5, 5, 0, 0, 4);
  EXPECT_EQ(canvas.count(2), 0);
  EXPECT_EQ(canvas.window(0, 5, 11, 1), ".....FFFFF.\n");
  EXPECT_EQ(canvas.count(15), 5);
}

TEST(GraphicsPie, FullTurnIsTheWholeDisc) {
  // The disc of a 0..360 slice is the circle of the same radius; only the
  // radius at 0 degrees is added in the outline colour.
  for (int r : {0, 1, 5, 31}) {
    Canvas pie(70, 70), disc(70, 70);
    gfx::pie_slice(pie.surface(), pie_state(15, 2), 35, 35, 0, 360, r);
    gfx::fill_ellipse(disc.surface(), pie_state(15, 2), 35, 35, r, r);
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < 70; ++x) {
        ASSERT_EQ(pie.touched(x, y), disc.touched(x, y)) << "r " << r << " at " << x << "," << y;
        bool on_radius = y == 35 && x >= 35;
        if (!on_radius) {
          ASSERT_EQ(pie.at(x, y), disc.at(x, y)) << r << " " << x << "," << y;
        }
      }
  }
}

TEST(GraphicsPie, AnglesAreTakenModulo360) {
  struct Case {
    int start, end, same_start, same_end;
  };
  // 25..2464 is 25..304; an end at or below the start runs on through 0.
  const Case cases[] = {{25, 2464, 25, 304},
                        {300, 30, 300, 390},
                        {-90, 0, 270, 360},
                        {380, 350, 20, 350},
                        {720, 0, 0, 360}};
  for (const Case& c : cases) {
    Canvas a(41, 41), b(41, 41);
    gfx::pie_slice(a.surface(), pie_state(15, 4), 20, 20, static_cast<int16_t>(c.start),
                   static_cast<int16_t>(c.end), 18);
    gfx::pie_slice(b.surface(), pie_state(15, 4), 20, 20, static_cast<int16_t>(c.same_start),
                   static_cast<int16_t>(c.same_end), 18);
    EXPECT_EQ(a.picture(), b.picture()) << c.start << ".." << c.end;
  }
  EXPECT_TRUE(gfx::make_sweep(0, 360).whole());
  EXPECT_TRUE(gfx::make_sweep(360, 360).empty);
  gfx::Sweep big = gfx::make_sweep(25, 2464);
  EXPECT_EQ(big.start, 25);
  EXPECT_EQ(big.end, 304);
}

// How often each pixel of the disc is covered by the fills of the slices
// between consecutive angles.
std::vector<int> coverage(int radius, const std::vector<int>& angles) {
  int size = 2 * radius + 1;
  std::vector<int> count(static_cast<size_t>(size * size), 0);
  gfx::EllipseRows disc(radius, radius);
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    gfx::Sweep sweep = gfx::make_sweep(angles[i], angles[i + 1]);
    for (int dy = -radius; dy <= radius; ++dy) {
      gfx::RowRuns runs = gfx::pie_row(sweep, dy, disc.half_width(dy));
      for (int r = 0; r < runs.count; ++r)
        for (int dx = runs.x0[r]; dx <= runs.x1[r]; ++dx)
          ++count[static_cast<size_t>((dy + radius) * size + dx + radius)];
    }
  }
  return count;
}

TEST(GraphicsPie, SlicesAroundTheCircleCoverTheDiscExactlyOnce) {
  const std::vector<std::vector<int>> sets = {
      {0, 360},
      {0, 90, 180, 270, 360},
      {0, 1, 2, 3, 45, 135, 179, 180, 181, 359, 360},
      {0, 37, 119, 200, 301, 360},
      {25, 100, 200, 385},  // starting anywhere, wrapping through 0
      {270, 300, 30, 90, 270},
      {0, 0, 180, 180, 360},  // empty slices among them
  };
  for (int radius : {0, 1, 2, 3, 7, 40, 119}) {
    gfx::EllipseRows disc(radius, radius);
    for (const auto& angles : sets) {
      std::vector<int> count = coverage(radius, angles);
      int size = 2 * radius + 1;
      for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
          int expected = (dx >= -disc.half_width(dy) && dx <= disc.half_width(dy)) ? 1 : 0;
          ASSERT_EQ(count[static_cast<size_t>((dy + radius) * size + dx + radius)], expected)
              << "radius " << radius << " set " << angles[1] << " pixel " << dx << "," << dy;
        }
    }
  }
}

TEST(GraphicsPie, RowRunsHoldExactlyThePixelsTheSweepHolds) {
  // The runs come from each edge's crossing worked out per row; they must
  // agree with the test of every single pixel.
  const int radius = 30;
  gfx::EllipseRows disc(radius, radius);
  for (int start = -30; start < 400; start += 11) {
    for (int span : {1, 3, 44, 90, 179, 180, 181, 270, 359, 360, 500}) {
      gfx::Sweep sweep = gfx::make_sweep(start, start + span);
      for (int dy = -radius; dy <= radius; ++dy) {
        int w = disc.half_width(dy);
        gfx::RowRuns runs = gfx::pie_row(sweep, dy, w);
        for (int dx = -w; dx <= w; ++dx) {
          bool in_runs = false;
          for (int r = 0; r < runs.count; ++r) in_runs |= dx >= runs.x0[r] && dx <= runs.x1[r];
          ASSERT_EQ(in_runs, sweep.holds(dx, -dy))
              << start << ".." << start + span << " at " << dx << "," << dy;
        }
      }
    }
  }
}

TEST(GraphicsPie, RowsBeyondTheSweepsBoundsHoldNoPixel) {
  // A slice's rows are looked at only between these bounds: every row with
  // a pixel of the sweep must lie between them, for every start and span.
  for (int radius : {0, 1, 2, 5, 40, 119, 300}) {
    gfx::EllipseRows disc(radius, radius);
    for (int start = 0; start < 360; start += radius < 100 ? 1 : 7) {
      for (int span : {1, 2, 4, 30, 89, 90, 91, 179, 180, 181, 269, 271, 359, 360}) {
        gfx::Sweep sweep = gfx::make_sweep(start, start + span);
        gfx::RowBounds bounds = gfx::sweep_rows(sweep, radius);
        ASSERT_LE(bounds.top, 0);
        ASSERT_GE(bounds.bottom, 0);
        for (int dy = -radius; dy <= radius; ++dy) {
          if (dy >= bounds.top && dy <= bounds.bottom) continue;
          ASSERT_EQ(gfx::pie_row(sweep, dy, disc.half_width(dy)).count, 0)
              << "radius " << radius << ", " << start << ".." << start + span << ", row " << dy;
        }
      }
    }
  }
  // The bounds leave out most rows of a thin slice near the x axis.
  gfx::RowBounds thin = gfx::sweep_rows(gfx::make_sweep(356, 360), 40);
  EXPECT_GE(thin.top, -2);
  EXPECT_LE(thin.bottom, 5);
}

TEST(GraphicsPie, RowRunsAgreeWithTheSweepOnRowsFarFromTheCentre) {
  // Rows within 2^15 of the centre are worked out in 32 bits, farther ones
  // in 64: on both sides of that border each run ends where the sweep does.
  for (int start = 0; start < 360; start += 23) {
    for (int span : {1, 90, 179, 181, 300, 359}) {
      gfx::Sweep sweep = gfx::make_sweep(start, start + span);
      for (int32_t dy : {32767, 32768, -32767, -32768, 40000, -1000000}) {
        const int32_t w = 3000000;
        gfx::RowRuns runs = gfx::pie_row(sweep, dy, w);
        auto in_runs = [&](int64_t dx) {
          for (int r = 0; r < runs.count; ++r)
            if (dx >= runs.x0[r] && dx <= runs.x1[r]) return true;
          return false;
        };
        std::vector<int64_t> probes = {-w, 0, w};
        for (int r = 0; r < runs.count; ++r)
          for (int64_t edge : {runs.x0[r], runs.x1[r]})
            for (int64_t d = -1; d <= 1; ++d) probes.push_back(edge + d);
        for (int64_t dx = -w; dx <= w; dx += 99991) probes.push_back(dx);
        for (int64_t dx : probes) {
          if (dx < -w || dx > w) continue;
          ASSERT_EQ(in_runs(dx), sweep.holds(dx, -int64_t{dy}))
              << start << ".." << start + span << " row " << dy << " at " << dx;
        }
      }
    }
  }
}

TEST(GraphicsPie, SliceStaysOnItsSideOfItsEdges) {
  // A thin slice from 45 to 50 degrees: every filled pixel lies between the
  // two directions, up and to the right of the centre.
  gfx::Sweep sweep = gfx::make_sweep(45, 50);
  gfx::EllipseRows disc(119, 119);
  int filled = 0;
  for (int dy = -119; dy <= 119; ++dy) {
    gfx::RowRuns runs = gfx::pie_row(sweep, dy, disc.half_width(dy));
    for (int r = 0; r < runs.count; ++r)
      for (int dx = runs.x0[r]; dx <= runs.x1[r]; ++dx) {
        ++filled;
        ASSERT_TRUE(dx == 0 && dy == 0 ? false : (dx > 0 && -dy >= dx)) << dx << "," << dy;
        ASSERT_LT(-dy * 100, dx * 120) << dx << "," << dy;  // below tan 50 = 1.19
      }
  }
  EXPECT_GT(filled, 500);  // 5/360 of the disc: about 620 pixels
  EXPECT_LT(filled, 750);
}

}  // namespace
