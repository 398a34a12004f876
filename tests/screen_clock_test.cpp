// The date and time display: its texts, colours, scales and positions for
// both settings, read from the trace of headless runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_support.h"
#include "support.h"

namespace {

using namespace screen_test;
using test_support::run_kiv;

// The calls of every clock draw: from the colour before the date line's
// move to the seconds.
std::vector<std::vector<std::string>> clock_draws(const test_support::RunResult& run,
                                                  const std::string& date_move) {
  const std::vector<std::string> gfx = gfx_events(run);
  std::vector<std::vector<std::string>> draws;
  for (size_t i = 1; i + 21 <= gfx.size(); ++i)
    if (gfx[i] == date_move)
      draws.emplace_back(gfx.begin() + static_cast<long>(i) - 1,
                         gfx.begin() + static_cast<long>(i) + 21);
  return draws;
}

std::string two(long long n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// 5 May 1994, a Thursday, 09:30:00 when the run starts.
TEST(Clock, BothSettingsCallByCall) {
  struct setting {
    const char* cfg;
    const char *first, *second;  // the two date pieces after the weekday
    const char* time_scale;
    int time_y;
  };
  for (const setting& s : std::vector<setting>{
           {"", "May", "05", "gfx setusercharsize 6 5 5 4", 409},
           {"INTERNATIONAL\n", "05", "May", "gfx setusercharsize 6 5 5 4", 409},
           {"SMALLTIME\n", "May", "05", "gfx setusercharsize 4 5 3 4", 414},
           {"smalltime international\n", "05", "May", "gfx setusercharsize 4 5 3 4", 414}}) {
    auto run = run_kiv(kFreeDrawing + code_at(3000, 0x011B), {"c"}, s.cfg);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    auto draws = clock_draws(run, "gfx moveto 39 379");
    ASSERT_EQ(draws.size(), 1u) << s.cfg;
    long long at = clock_times(run).front();
    const std::vector<std::string> expected = {
        "gfx setcolor 14",
        "gfx moveto 39 379",
        "gfx settextstyle 1 0 0",
        "gfx setusercharsize 2 2 2 2",
        "gfx outtext \"Thu\"",
        "gfx setcolor 13",
        "gfx outtext \" \"",
        std::string("gfx outtext \"") + s.first + "\"",
        "gfx outtext \" \"",
        std::string("gfx outtext \"") + s.second + "\"",
        "gfx setcolor 11",
        "gfx outtext \" \"",
        "gfx outtext \"1994\"",
        s.time_scale,
        "gfx moveto 39 " + std::to_string(s.time_y),
        "gfx setcolor 14",
        "gfx outtext \"09\"",
        "gfx outtext \":\"",
        "gfx setcolor 13",
        "gfx outtext \"30\"",
        "gfx setcolor 11",
        "gfx outtext \":\"",
        // the seconds follow as the 23rd call
    };
    auto calls = draws.front();
    calls.resize(expected.size());
    EXPECT_EQ(calls, expected) << s.cfg;
    // The seconds are those of the virtual clock when the clock was drawn.
    const std::vector<std::string> all = gfx_events(run);
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] == "gfx moveto 39 " + std::to_string(s.time_y)) {
        EXPECT_EQ(all[i + 8], "gfx outtext \"" + two(at / 1000) + "\"") << s.cfg;
        break;
      }
  }
}

// The time advances by a cycle's length between two draws, and a new date is
// drawn over the old one at midnight without anything blanked on its line.
TEST(Clock, AdvancesAndCrossesMidnight) {
  auto run = run_kiv(
      kFreeDrawing + "[clock]\nstart = \"1994-05-05T23:59:55\"\n" + code_at(12000, 0x011B), {"c"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  auto draws = clock_draws(run, "gfx moveto 39 379");
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0][4], "gfx outtext \"Thu\"");
  EXPECT_EQ(draws[1][4], "gfx outtext \"Fri\"");
  EXPECT_EQ(draws[1][9], "gfx outtext \"06\"");
  EXPECT_EQ(draws[1][16], "gfx outtext \"00\"");  // the hours
  // Only the time line is blanked between draws.
  EXPECT_EQ(run.events("gfx bar 10 419 199 449").size(), 2u);
}

TEST(Clock, EgaPositionsFollowTheCentre) {
  auto run = run_kiv("[graphics]\nmode = \"ega\"\n" + code_at(2000, 0x011B), {"c"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  auto draws = clock_draws(run, "gfx moveto 39 314");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0][14], "gfx moveto 39 344");
}

}  // namespace
