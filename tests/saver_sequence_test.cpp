// The saver sequence, run headless through the trace: the disc shower, the
// cycle of five savers in their order and pace, the keys that end it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "saver_support.h"

namespace {

using namespace saver_test;

// Two whole cycles and the start of a third, left alone.
const test_support::RunResult& two_cycles() {
  static const test_support::RunResult run = run_savers("", 900000);
  return run;
}

// Lines of a saver with their times made relative to its start.
std::vector<std::string> timed(const saver_run& saver, bool with_texts = true) {
  std::vector<std::string> out;
  for (const line& l : saver.lines) {
    std::string event = l.event;
    if (!with_texts && starts_with(event, "gfx outtextxy"))
      event = event.substr(0, event.find('"'));
    out.push_back(std::to_string(l.ms - saver.start) + " " + event);
  }
  return out;
}

TEST(SaverSequence, CycleRunsInOrderAtThePaceOfItsWaits) {
  const auto& run = two_cycles();
  ASSERT_EQ(run.exit_code, 124) << run.err;
  auto savers = savers_of(run);
  ASSERT_GE(savers.size(), 12u);

  struct expected {
    long long start;
    const char* call;  // the saver's own shape
    size_t count;
  };
  // Waits alone: 49.5 s, 12 s, 210 s, 97.8 s and 77.4 s, 446.7 s a cycle.
  const std::vector<expected> cycle = {
      {0, "gfx putpixel", 15000},   {49500, "gfx pieslice", 120},     {61500, "gfx bar", 501},
      {271500, "gfx fillpoly", 44}, {369300, "gfx fillellipse", 387},
  };
  EXPECT_EQ(savers[0].start, kShowerStart);
  for (size_t i = 1; i < 12; ++i) {
    const expected& e = cycle[(i - 1) % 5];
    long long start = kCycleStart + e.start + static_cast<long long>((i - 1) / 5) * 446700;
    EXPECT_EQ(savers[i].start, start) << "saver " << i;
    if (i < 11) {
      EXPECT_EQ(savers[i].calls(e.call).size(), e.count) << "saver " << i;
    }
  }
}

TEST(SaverSequence, LaterCyclesRepeatTheFirst) {
  auto savers = savers_of(two_cycles());
  ASSERT_GE(savers.size(), 11u);
  // The star field re-seeds the generator: stars and ellipses come back alike.
  EXPECT_EQ(timed(savers[1]), timed(savers[6]));
  EXPECT_EQ(timed(savers[5]), timed(savers[10]));
  // The polygons too; only the counter pages' numbers go on.
  EXPECT_EQ(timed(savers[4], false), timed(savers[9], false));
  // The numbering goes on: 1..255 twice and 1..89 first, then from 90.
  ASSERT_FALSE(savers[9].calls("gfx outtextxy").empty());
  EXPECT_EQ(text_of(savers[4].calls("gfx outtextxy").front()), "1");
  EXPECT_EQ(text_of(savers[4].calls("gfx outtextxy").back()), "Y");  // code 89
  EXPECT_EQ(text_of(savers[9].calls("gfx outtextxy").front()), "90");
  // The bars differ in their first step only, drawn with the start-up shape.
  auto first = timed(savers[3]), second = timed(savers[8]);
  ASSERT_EQ(first.size(), second.size());
  size_t differing = 0;
  for (size_t i = 0; i < first.size(); ++i) differing += first[i] != second[i];
  EXPECT_EQ(differing, 5u);  // the five bars of step 1 all depend on q
}

TEST(SaverSequence, KeyStopsTheSaverAtItsNextTestAndStaysWaiting) {
  struct stop_case {
    const char* name;
    long long key_ms;
    long long exit_ms;
    size_t savers;  // the disc shower and the cycled ones begun
  };
  const std::vector<stop_case> cases = {
      // Unseen during the shower: the star field stops before its first pixel.
      {"disc shower", 200, kCycleStart, 2},
      {"star field", 1100, 1101, 2},
      {"pie sweep", 55000, kCycleStart + 49500 + 17 * 300, 3},
      {"bar sweep", 100000, kCycleStart + 61500 + 19 * 2100, 4},
      {"counter pages", 350000, 350039, 5},
      {"ellipse trio", 400000, kCycleStart + 369300 + 51 * 600, 6},
  };
  for (const auto& c : cases) {
    auto run = run_savers(code_at(c.key_ms, kEscape));
    ASSERT_EQ(run.exit_code, 0) << c.name << run.err;
    auto savers = savers_of(run);
    EXPECT_EQ(savers.size(), c.savers) << c.name;
    EXPECT_EQ(run.first_time("exit"), c.exit_ms) << c.name;
    EXPECT_EQ(run.events("exit").front(), "exit 0 pending=1") << c.name;
    EXPECT_EQ(run.events("int 16.00").size(), 1u) << c.name << ": the key is never read";
    if (c.key_ms == 200) {
      EXPECT_TRUE(savers.back().calls("gfx putpixel").empty());
    }
  }
}

TEST(SaverSequence, BreakEntryNeverStopsASaver) {
  auto run = run_savers(code_at(1000, kBreak), 70000);
  EXPECT_EQ(run.exit_code, 124) << run.err;
  EXPECT_EQ(run.events("stop").size(), 1u);
  auto savers = savers_of(run);
  ASSERT_GE(savers.size(), 4u);
  EXPECT_EQ(savers[1].calls("gfx putpixel").size(), 15000u);
  EXPECT_EQ(savers[2].calls("gfx pieslice").size(), 120u);
}

}  // namespace
