// The event loop on the drive screen, in virtual time: how long it waits
// before the savers, how a scan steps, and what clicks and keys lead to.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screen_support.h"
#include "support.h"

namespace {

using namespace screen_test;
using test_support::run_kiv;

std::string esc_at(long long ms) { return code_at(ms, 0x011B); }

// A click of the left button at (x, y), held for `held` ms.
std::string click_at(long long ms, int x, int y, long long held = 1) {
  return mouse_at(ms, x, y, 1) + mouse_at(ms + held, x, y, 0);
}

const std::string kDrivesCDE =
    drive("C", 20000, 5000) + drive("D", 20000, 10000) + drive("E", 20000, 15000);

// The hand-over to the savers: the disc shower waits 1 ms before its first
// disc of radius 25.
long long hand_over_time(const test_support::RunResult& run) {
  for (const std::string& line : run.trace) {
    std::string event = test_support::event_of(line);
    if (starts_with(event, "gfx fillellipse") && event.size() > 6 &&
        event.substr(event.size() - 6) == " 25 25")
      return test_support::time_of(line) - 1;
  }
  return -1;
}

TEST(EventLoop, IdleScreenGivesWayToTheSavers) {
  struct idle_case {
    const char* name;
    std::string profile;
    long long after_ms;  // from the first clock draw to the hand-over
    long long slack_ms;  // what drawing may add
    size_t clock_draws;
  };
  const std::vector<idle_case> cases = {
      {"mouse, free drawing", kFreeDrawing, 61589, 0, 11},
      {"no mouse, free drawing", kFreeDrawing + kNoMouse, 79980, 0, 21},
      {"mouse, drawing costs", "", 61589, 500, 11},
      {"no mouse, drawing costs", kNoMouse, 79980, 500, 21},
  };
  for (const auto& c : cases) {
    // A key during the star field ends the run.
    auto run = run_kiv(c.profile + key_at(100000, "x"), {"c"});
    ASSERT_EQ(run.exit_code, 0) << c.name << run.err;
    auto clocks = clock_times(run);
    ASSERT_FALSE(clocks.empty()) << c.name;
    long long after = hand_over_time(run) - clocks.front();
    EXPECT_GE(after, c.after_ms) << c.name;
    EXPECT_LE(after, c.after_ms + c.slack_ms) << c.name;
    EXPECT_EQ(clocks.size(), c.clock_draws) << c.name;
    EXPECT_EQ(run.events("gfx bar 10 419 199 449").size(), c.clock_draws - 1) << c.name;
  }
}

// A running scan shows each drive for one cycle plus the pause of 2199 waits
// of 2 ms, passes Z on to C, and never lets the savers in.
TEST(EventLoop, ScanStepsEveryCycleAndNeverSaves) {
  struct scan_case {
    const char* name;
    std::string profile;
    long long step_ms;
  };
  for (const auto& c : std::vector<scan_case>{{"mouse", kFreeDrawing, 5599 + 4398},
                                              {"no mouse", kFreeDrawing + kNoMouse, 3999 + 4398}}) {
    auto run = run_kiv(c.profile + kDrivesCDE, {"c", "s"}, "", {"--until", "130000"});
    EXPECT_EQ(run.exit_code, 124) << c.name << run.err;
    std::string letters = screen_letters(run);
    EXPECT_EQ(letters.substr(0, 7), "CDECDEC") << c.name;
    EXPECT_EQ(run.events("gfx fillellipse").size(), 0u) << c.name;
    auto clocks = clock_times(run);
    ASSERT_EQ(clocks.size(), letters.size()) << c.name;  // one cycle per drive
    for (size_t i = 1; i < clocks.size(); ++i)
      EXPECT_EQ(clocks[i] - clocks[i - 1], c.step_ms) << c.name << " " << i;
  }
}

// The pause does not look at the keyboard: a key typed in it is read when
// the pause ends, and a letter ends the scan.
TEST(EventLoop, KeyTypedDuringScanPauseIsHandledWhenItEnds) {
  auto run = run_kiv(kFreeDrawing + kDrivesCDE + key_at(7000, "e") + esc_at(40000), {"c", "s"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  auto clocks = clock_times(run);
  ASSERT_FALSE(clocks.empty());
  ASSERT_LT(clocks.front(), 1400);  // the pause runs from 5599 to 9997 after it
  EXPECT_EQ(run.first_time("int 16.00 -> ax=1265"), clocks.front() + 9997);
  EXPECT_EQ(screen_letters(run), "CE");
}

TEST(EventLoop, LeftClickOutsideTheBoxShowsTheNextUsableDrive) {
  struct click_case {
    const char* name;
    std::string profile;
    std::vector<std::string> args;
    std::string cfg;
    std::string letters;
  };
  const std::vector<click_case> cases = {
      {"next drive", kDrivesCDE, {"c"}, "", "CD"},
      {"absent drive passed over", drive("C", 100, 50) + drive("E", 100, 50), {"c"}, "", "CE"},
      {"Z to C", drive("C", 100, 50) + drive("Z", 100, 50), {"z"}, "", "ZC"},
      {"Z to C after SET FLOPPY",
       "[drives.A]\nfloppy = \"disk\"\n" + drive("C", 100, 50) + drive("Z", 100, 50),
       {"z"},
       "SET FLOPPY\n",
       "ZC"},
  };
  for (const auto& c : cases) {
    // Default drawing costs: a button held for 1 ms is one click.
    auto run = run_kiv(c.profile + click_at(1000, 300, 300) + esc_at(3000), c.args, c.cfg);
    ASSERT_EQ(run.exit_code, 0) << c.name << run.err;
    EXPECT_EQ(screen_letters(run), c.letters) << c.name;
  }
}

// Held down, the button steps through the drives as fast as drive screens
// can be drawn, until it is let go.
TEST(EventLoop, HeldButtonStepsAtTheDrawingPace) {
  std::string drives;
  for (char letter = 'C'; letter <= 'Z'; ++letter) drives += drive(std::string(1, letter), 100, 50);
  auto run = run_kiv(drives + click_at(1000, 300, 300, 500) + esc_at(3000), {"c"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string letters = screen_letters(run);
  EXPECT_EQ(letters, std::string("CDEFGHIJKLMNOPQRSTUVWXYZ").substr(0, letters.size()));
  // A pass begins with the free-space call of its drive.
  std::vector<long long> passes;
  for (const std::string& line : run.trace)
    if (starts_with(test_support::event_of(line), "int 21.36"))
      passes.push_back(test_support::time_of(line));
  ASSERT_GE(passes.size(), 4u) << letters;
  ASSERT_LT(passes.size(), 24u) << letters;
  long long shortest = 1'000'000;
  for (size_t i = 2; i < passes.size(); ++i)
    shortest = std::min(shortest, passes[i] - passes[i - 1]);
  // Each step costs the poll's millisecond and a screen's drawing.
  EXPECT_GT(shortest, 5);
  EXPECT_LE(passes.back(), 1501);
  EXPECT_GT(passes.back() + shortest, 1500);
}

TEST(EventLoop, ScanBoxTogglesScanMode) {
  auto run = run_kiv(
      kFreeDrawing + kDrivesCDE + click_at(1000, 5, 5) + click_at(12000, 39, 39) + esc_at(30000),
      {"c"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // On: the same drive again, then one step after the pause. Off: the same
  // drive again, and no more steps.
  EXPECT_EQ(screen_letters(run), "CCDD");
  const std::vector<std::string> label = {"gfx moveto 10 10", "gfx settextstyle 2 0 0",
                                          "gfx setusercharsize 4 2 3 2"};
  const std::vector<std::string> gfx = gfx_events(run);
  std::vector<std::string> labels;
  for (size_t i = 0; i + 4 < gfx.size(); ++i)
    if (std::vector<std::string>(gfx.begin() + static_cast<long>(i),
                                 gfx.begin() + static_cast<long>(i) + 3) == label)
      labels.push_back(gfx[i + 3] + " " + gfx[i + 4]);
  EXPECT_EQ(labels, (std::vector<std::string>{"gfx setcolor 2 gfx outtext \" SCAN ON \"",
                                              "gfx setcolor 14 gfx outtext \"SCAN OFF\""}));
  // Start-up, two resets for switching on, one for switching off.
  EXPECT_EQ(run.events("int 33.00").size(), 4u);
  // The byte figures show while the scan is requested or runs.
  auto screens = drive_screens(run);
  ASSERT_EQ(screens.size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(has_call(screens[i].calls, "gfx outtext \" Bytes Free\""), i == 1 || i == 2) << i;
}

TEST(EventLoop, ClickOutsideTheBoxDuringScanShowsTheSameDrive) {
  auto run =
      run_kiv(kFreeDrawing + kDrivesCDE + click_at(1000, 300, 300) + esc_at(12000), {"c", "s"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(screen_letters(run), "CCD");
  EXPECT_EQ(run.events("gfx outtext \" SCAN ON \"").size(), 1u);
}

TEST(EventLoop, OtherButtons) {
  // Both buttons do nothing; the right button alone ends the program.
  auto both =
      run_kiv(mouse_at(1000, 300, 300, 3) + mouse_at(1500, 300, 300, 0) + esc_at(3000), {"c"});
  EXPECT_EQ(both.exit_code, 0);
  EXPECT_EQ(screen_letters(both), "C");
  EXPECT_EQ(both.first_time("gfx closegraph"), 3000);

  auto right = run_kiv(kFreeDrawing + mouse_at(1000, 300, 300, 2), {"c"});
  EXPECT_EQ(right.exit_code, 0);
  EXPECT_EQ(screen_letters(right), "C");
  EXPECT_EQ(right.first_time("gfx closegraph"), 1001);
  EXPECT_EQ(right.events("int 16.00").size(), 0u);
}

TEST(EventLoop, LetterKeysShowDrives) {
  struct key_case {
    const char* name;
    std::string input;
    std::vector<std::string> args;
    std::string letters;
  };
  const std::vector<key_case> cases = {
      {"lower case", key_at(1000, "d"), {"c"}, "CD"},
      {"upper case", key_at(1000, "E"), {"c"}, "CE"},
      {"absent letter", key_at(1000, "q"), {"c"}, "CC"},
      {"letter ends a scan", key_at(1000, "e"), {"c", "s"}, "CE"},
  };
  for (const auto& c : cases) {
    auto run = run_kiv(kFreeDrawing + kDrivesCDE + c.input + esc_at(30000), c.args);
    ASSERT_EQ(run.exit_code, 0) << c.name << run.err;
    EXPECT_EQ(screen_letters(run), c.letters) << c.name;
  }
}

TEST(EventLoop, OtherCharactersEndTheProgram) {
  for (unsigned code : {0x011Bu, 0x1C0Du, 0x0635u, 0x3920u, 0x0C2Du}) {
    auto run = run_kiv(kFreeDrawing + code_at(1000, code), {"c"});
    EXPECT_EQ(run.exit_code, 0) << std::hex << code;
    EXPECT_EQ(screen_letters(run), "C") << std::hex << code;
    EXPECT_EQ(run.first_time("gfx closegraph"), 1000) << std::hex << code;
    EXPECT_EQ(run.events("gfx fillellipse").size(), 0u) << std::hex << code;
    ASSERT_FALSE(run.trace.empty());
    EXPECT_EQ(test_support::event_of(run.trace.back()), "exit 0 pending=0");
  }
}

// F1 and Alt+59 bring the discs and then the help screen; extended keys
// bring the discs and then the star field.
TEST(EventLoop, HelpAndExtendedKeysStartTheSavers) {
  struct saver_case {
    unsigned code;
    bool help;
  };
  for (const saver_case& c : std::vector<saver_case>{
           {0x3B00, true}, {0x003B, true}, {0x4800, false}, {0x3C00, false}, {0x1000, false}}) {
    auto run = run_kiv(kFreeDrawing + kDrivesCDE + code_at(1000, c.code) + key_at(10000, "x"),
                       {"c", "s"}, "", {"--until", "200000"});
    EXPECT_EQ(run.exit_code, 0) << std::hex << c.code;
    EXPECT_EQ(screen_letters(run), "C") << std::hex << c.code;
    EXPECT_EQ(hand_over_time(run), 1000) << std::hex << c.code;
    EXPECT_EQ(run.events("gfx putpixel").empty(), c.help) << std::hex << c.code;
  }
}

}  // namespace
