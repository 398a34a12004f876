// The sweep savers (pies, bars, polygons with their counter pages), read
// back from the trace of headless runs and, where the picture matters, from
// the framebuffer of a simulated PC driven in this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/random.h"
#include "control/run_state.h"
#include "in_process_trace.h"
#include "platform/graphics.h"
#include "platform/session.h"
#include "saver/saver_state.h"
#include "saver/sweep_savers.h"
#include "saver_support.h"
#include "screen/screen_geom.h"

namespace {

using namespace saver_test;

// Two cycles: the first with the start-up shape values, the second with
// those the first polygon sweep left.
const std::vector<saver_run>& two_cycles() {
  static const std::vector<saver_run> savers = savers_of(run_savers("", kCycleStart + 2 * 446700));
  return savers;
}
constexpr size_t kPies = 2, kBars = 3, kPolygons = 4, kCycle = 5;

// The sweep's colour index at step `step` (from 0): 3..14, then 2..14.
int sweep_colour(int step) { return step < 12 ? step + 3 : (step - 12) % 13 + 2; }

// The calls of a saver split at each `marker` call that begins a step.
std::vector<std::vector<line>> steps_of(const saver_run& saver, const std::string& marker) {
  std::vector<std::vector<line>> steps;
  for (const line& l : saver.lines) {
    if (starts_with(l.event, marker)) steps.emplace_back();
    if (!steps.empty()) steps.back().push_back(l);
  }
  return steps;
}

TEST(PieSweep, ShapeValuesPlaceTheYellowAndBluePies) {
  struct cycle_case {
    size_t saver;
    int r, q;
  };
  // Start-up values from seed 345 first, then those the polygons left.
  for (const cycle_case& c :
       {cycle_case{kPies, 21171, 1411}, cycle_case{kPies + kCycle, 1494, 99}}) {
    ASSERT_GT(two_cycles().size(), c.saver);
    const saver_run& pies = two_cycles()[c.saver];
    auto steps = steps_of(pies, "gfx setcolor 15");
    ASSERT_EQ(steps.size(), 40u);
    for (int i = 0; i < 40; ++i) {
      const int d = 200 + 10 * i, col = sweep_colour(i);
      std::vector<std::string> expected = {
          "gfx setcolor 15",
          "gfx setfillstyle 7 " + std::to_string(col),
          "gfx pieslice " + std::to_string(610 - d) + " " + std::to_string(20 * col) + " 25 " +
              std::to_string(d / 2) + " " + std::to_string(610 - d),
          "gfx setcolor 14",
          "gfx setfillstyle 7 " + std::to_string(col - 1),
          "gfx pieslice " + std::to_string(c.r / 3 + 250) + " " + std::to_string(d / col) + " 25 " +
              std::to_string(c.q + 280) + " " + std::to_string(d / 2),
          "gfx setcolor 1",
          "gfx setfillstyle 7 " + std::to_string(col + 1),
          "gfx pieslice " + std::to_string(d / col) + " " + std::to_string(d + c.q) + " 25 360 " +
              std::to_string(d),
      };
      std::vector<std::string> got;
      for (const line& l : steps[i]) got.push_back(l.event);
      EXPECT_EQ(got, expected) << "step " << i + 1;
      EXPECT_EQ(steps[i].front().ms, pies.start + 300 * i);
    }
  }
  // In the first cycle the yellow and blue pies lie wholly off the screen.
  for (const std::string& call : two_cycles()[kPies].calls("gfx pieslice")) {
    auto a = numbers(call);
    if (a[0] == 7307) {
      EXPECT_GT(a[0] - a[4], 639) << call;
    } else if (a[3] == 360) {
      EXPECT_GT(a[1] - a[4], 479) << call;
    }
  }
}

TEST(BarSweep, StepsFillsRedScreenAndNewShapeValues) {
  ASSERT_GT(two_cycles().size(), kBars);
  const saver_run& bars = two_cycles()[kBars];
  auto steps = steps_of(bars, "gfx setcolor");
  // Each step: setcolor col ... setcolor col + 1 ...: two markers a step.
  ASSERT_EQ(steps.size(), 200u);
  int red_screens = 0;
  for (int i = 0; i < 100; ++i) {
    const int d = 200 + 4 * i, col = sweep_colour(i);
    const auto& head = steps[2 * i];
    const auto& tail = steps[2 * i + 1];
    ASSERT_EQ(head.size(), 7u) << "step " << i + 1;
    ASSERT_EQ(tail.size(), i == 34 ? 6u : 4u) << "step " << i + 1;
    auto bar1 = numbers(head[2].event);
    const int q = bar1[3] - d / 2;  // the bottom is q + d / 2
    const std::string c = std::to_string(col), bottom = std::to_string(q + d / 2);
    std::vector<std::string> expected = {
        "gfx setcolor " + c,
        "gfx setfillstyle " + c + " " + c,
        "gfx bar " + std::to_string(2 * col) + " " + c + " " + std::to_string(d - 150) + " " +
            bottom,
        "gfx setfillstyle " + c + " " + std::to_string(col + 1),
        "gfx bar " + std::to_string(10 * col) + " 300 " + std::to_string(d - 50) + " " + bottom,
        "gfx setfillstyle " + std::to_string(col - 1) + " " + std::to_string(col - 1),
        "gfx bar " + std::to_string(d) + " " + c + " 600 " + bottom,
        "gfx setcolor " + std::to_string(col + 1),
        "gfx bar " + std::to_string(15 * col) + " 100 " + std::to_string(600 - d / 50) + " " +
            std::to_string(q / 3),
        "gfx setfillstyle " + std::to_string(col - 1) + " " + std::to_string(col - 1),
        "gfx bar " + std::to_string(2 * col) + " " + c + " " + std::to_string(d - 150) + " " +
            bottom,
    };
    std::vector<std::string> got;
    for (const auto* part : {&head, &tail})
      for (const line& l : *part) got.push_back(l.event);
    // The red screen ends the step before d = 340.
    if (i == 35 - 1) {
      ASSERT_GE(got.size(), 2u);
      EXPECT_EQ(got[got.size() - 2], "gfx setfillstyle 1 4");
      EXPECT_EQ(got.back(), "gfx bar 0 0 800 600");
      EXPECT_EQ(tail.back().ms, bars.start + 35 * 2100);
      got.resize(got.size() - 2);
      ++red_screens;
    }
    EXPECT_EQ(got, expected) << "step " << i + 1;
    const long long start = bars.start + 2100LL * i;
    EXPECT_EQ(head[4].ms, start);         // bars 1 and 2 at once,
    EXPECT_EQ(head[6].ms, start + 700);   // bar 3 after 700 ms,
    EXPECT_EQ(tail[1].ms, start + 1400);  // bars 4 and 5 after 700 ms more
  }
  EXPECT_EQ(red_screens, 1);
  // The first step uses the start-up shape value q = 1411.
  EXPECT_EQ(numbers(steps[0][2].event)[3], 1411 + 100);
}

TEST(PolygonSweep, PointsFillsAndCounterPagesInTheLastStep) {
  ASSERT_GT(two_cycles().size(), kPolygons);
  const saver_run& polygons = two_cycles()[kPolygons];
  auto polys = polygons.lines_of("gfx fillpoly");
  ASSERT_EQ(polys.size(), 44u);
  // Points against one another, as each step's shape values leave them.
  for (int i = 0; i < 11; ++i) {
    // The counter pages of the last step step the colour 599 times from 13.
    const int d = 200 + 12 * i, col = i < 10 ? sweep_colour(i) : (11 + 599) % 13 + 2;
    auto p1 = numbers(polys[4 * i].event), p2 = numbers(polys[4 * i + 1].event);
    auto p3 = numbers(polys[4 * i + 2].event), p4 = numbers(polys[4 * i + 3].event);
    ASSERT_EQ(p1.size(), 7u);
    ASSERT_EQ(p2.size(), 11u);
    ASSERT_EQ(p3.size(), 7u);
    ASSERT_EQ(p4.size(), 11u);
    // Triangle 1 with the values of the step before.
    EXPECT_EQ(p1[1], col);
    EXPECT_EQ(p1[4], 15);
    EXPECT_EQ(p1[6], d / 4 + col);
    // The later three with the values drawn after it: q from triangle 3.
    const int q = 400 - p3[3];
    EXPECT_EQ(std::vector<int>(p2.begin() + 1, p2.end()),
              (std::vector<int>{col, q / 2, 400 - 9 * col, 3 * col + 10, p2[5], 4 * col, d / col,
                                d / 2, col, q / 2}));
    EXPECT_EQ(p3[1], 2 * col);
    EXPECT_EQ(p3[2], q / 3);
    EXPECT_EQ(p3[4], 45);
    EXPECT_EQ(p3[6], 4 * q);
    // Polygon 4 keeps P0 and P2, moves P1's x to r / 10 and P3 to (d/2, d/4).
    const int r_fifth = p3[5] - 3 * col;
    EXPECT_EQ(std::vector<int>(p4.begin() + 1, p4.end()),
              (std::vector<int>{p3[1], p3[2], r_fifth / 2, 45, p3[5], p3[6], d / 2, d / 4, p3[1],
                                p3[2]}));
  }
  // Pattern numbers follow the colour index up to 15 (the library refuses
  // those above 11).
  for (const char* refused : {"gfx setfillstyle 12 12", "gfx setfillstyle 13 13",
                              "gfx setfillstyle 14 14", "gfx setfillstyle 15 15"})
    EXPECT_FALSE(polygons.calls(refused).empty()) << refused;

  // The counter pages come between the tenth step's polygons and the last's.
  size_t polys_before = 0;
  for (const line& l : polygons.lines) {
    if (starts_with(l.event, "gfx outtextxy")) break;
    polys_before += starts_with(l.event, "gfx fillpoly");
  }
  EXPECT_EQ(polys_before, 40u);
}

TEST(CounterPages, CellsPagesColoursAndPauses) {
  ASSERT_GT(two_cycles().size(), kPolygons);
  const saver_run& polygons = two_cycles()[kPolygons];
  // Pages: the cells written between two clearings of the screen.
  std::vector<int> cells_per_page;
  std::vector<line> texts;
  std::vector<long long> clear_times;
  int colour = -1;
  std::vector<int> colours;
  for (size_t i = 0; i < polygons.lines.size(); ++i) {
    const line& l = polygons.lines[i];
    if (l.event == "gfx bar 0 0 800 600") {
      cells_per_page.push_back(0);
      clear_times.push_back(l.ms);
    }
    if (starts_with(l.event, "gfx setcolor ")) colour = numbers(l.event)[0];
    if (starts_with(l.event, "gfx outtextxy")) {
      EXPECT_EQ(polygons.lines[i - 1].event, "gfx settextstyle 0 0 1");
      texts.push_back(l);
      colours.push_back(colour);
      if (texts.size() % 2 == 0) ++cells_per_page.back();
    }
  }
  EXPECT_EQ(cells_per_page, (std::vector<int>{161, 169, 169, 100}));
  ASSERT_EQ(texts.size(), 2u * 599);

  // The first cells: "1" at (20, 40) in 14 and the character of code 1 at
  // (50, 40) in 13; then the number in colour 2, its character in 1.
  EXPECT_EQ(texts[0].event, "gfx outtextxy 20 40 \"1\"");
  EXPECT_EQ(texts[1].event, "gfx outtextxy 50 40 \"\\x01\"");
  EXPECT_EQ(texts[2].event, "gfx outtextxy 90 40 \"2\"");
  EXPECT_EQ((std::vector<int>(colours.begin(), colours.begin() + 4)),
            (std::vector<int>{14, 13, 2, 1}));
  int page = 0, code = 0, col = 13;  // where the tenth polygon step left it
  for (size_t cell = 0; cell < 599; ++cell) {
    if (++code == 256) code = 1;
    auto number = numbers(texts[2 * cell].event), character = numbers(texts[2 * cell + 1].event);
    EXPECT_EQ(text_of(texts[2 * cell].event), std::to_string(code));
    EXPECT_EQ(character[0], number[0] + 30);
    EXPECT_EQ(character[1], number[1]);
    EXPECT_EQ((number[0] - 20) % 70, 0) << texts[2 * cell].event;
    EXPECT_LE(number[0], 510);
    EXPECT_GE(number[1], page == 0 ? 40 : 20);
    EXPECT_LE(number[1], 440);
    if (number[1] == 440) ++page;
    if (++col == 15) col = 2;
    EXPECT_EQ(colours[2 * cell], col);
    EXPECT_EQ(colours[2 * cell + 1], col - 1);
  }
  // A full page stands 2 s after its last cell (100 ms a cell).
  ASSERT_EQ(clear_times.size(), 4u);
  EXPECT_EQ(clear_times[1] - clear_times[0], 160 * 100 + 2000);
  EXPECT_EQ(clear_times[2] - clear_times[1], 169 * 100 + 2000);
  EXPECT_EQ(clear_times[3] - clear_times[2], 169 * 100 + 2000);
}

// A simulated VGA PC in graphics mode with the savers' start-up state.
void start_savers_in_process(const std::string& more) {
  test_support::use_sim_machine(kFreeDrawing + more);
  kiv::the_run = kiv::run_state{};
  registerbgidriver(&egavga_driver);
  int16_t driver = DETECT, mode = 0;
  initgraph(&driver, &mode, " ");
  ASSERT_EQ(graphresult(), grOk);
  kiv::fill_screen_geom();
  kiv::setup_user_pattern();
  kiv::reset_rand15();
  kiv::saver_state_init();
  ASSERT_EQ(kiv::the_run.saver_state.seed, 345);
  ASSERT_EQ(kiv::the_run.saver_state.shape_r, 21171);
  ASSERT_EQ(kiv::the_run.saver_state.shape_q, 1411);
}

uint8_t pixel(int x, int y) {
  const auto& fb = platform::session().framebuffer();
  return fb.pixels[static_cast<size_t>(y) * static_cast<size_t>(fb.width) + static_cast<size_t>(x)];
}

TEST(BarSweep, RefusedFillKeepsTheFillBefore) {
  // A key during the tenth step's last wait (col 12) stops the sweep with
  // that step's picture on the screen.
  ASSERT_NO_FATAL_FAILURE(start_savers_in_process(code_at(9 * 2100 + 1800, kEscape)));
  test_support::in_process_trace trace;
  ASSERT_TRUE(kiv::saver_bars());
  auto calls = trace.events("gfx ");
  // Bar 2 of the tenth step, after the refused (12, 13): it keeps the wide
  // dots in colour 10 that bar 5 of the step before set with (10, 10).
  size_t at = 0;
  while (at < calls.size() && calls[at] != "gfx setfillstyle 12 13") ++at;
  ASSERT_LT(at + 5, calls.size());
  ASSERT_EQ(calls[at - 2], "gfx setfillstyle 12 12");
  auto bar2 = numbers(calls[at + 1]);
  auto bar4 = numbers(calls[at + 5]);  // the only later bar that can reach it
  ASSERT_EQ(calls[at + 5].substr(0, 8), "gfx bar ");
  const int right = std::min(bar2[2], bar4[0] - 1), bottom = std::min(bar2[3], 479);
  ASSERT_LT(bar2[0], right);
  ASSERT_LT(bar2[1], bottom);
  int dots = 0;
  for (int y = bar2[1]; y <= bottom; ++y)
    for (int x = bar2[0]; x <= right; ++x) {
      uint8_t colour = pixel(x, y);
      ASSERT_TRUE(colour == 0 || colour == 10) << "(" << x << ", " << y << ") " << int{colour};
      dots += colour == 10;
    }
  EXPECT_GT(dots, 0);
}

TEST(BarSweep, ScreenStaysRedBesideTheBars) {
  ASSERT_NO_FATAL_FAILURE(start_savers_in_process(""));
  ASSERT_FALSE(kiv::saver_bars());
  // No bar reaches right of x = 600: the red screen of d = 340 shows there.
  for (int y = 0; y < 480; y += 7)
    for (int x = 601; x < 640; x += 3) ASSERT_EQ(pixel(x, y), 4) << x << ", " << y;
}

}  // namespace
