// The drive screen, read from the trace of headless runs: what the default
// machine's screen shows, then what each kind of drive, setting and screen
// changes in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screen_support.h"
#include "support.h"

namespace {

using namespace screen_test;
using test_support::run_kiv;

const std::string kEscAt2s = code_at(2000, 0x011B);

// The first drive screen of a run that ends on Esc.
drawn_screen first_screen(const std::string& profile, const std::vector<std::string>& args = {"c"},
                          const std::string& cfg = "") {
  auto run = run_kiv(profile + kEscAt2s, args, cfg);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  auto screens = drive_screens(run);
  EXPECT_FALSE(screens.empty());
  return screens.empty() ? drawn_screen{} : screens.front();
}

// What a screen shows, read from its graphics calls whatever their order:
// each text with its colour, style and the place it starts ("after" when it
// follows the text before it), each filled shape with its outline and fill.
std::vector<std::string> shown(const std::vector<std::string>& calls) {
  std::string colour = "15", fill = "1 15", style = "0 0 1", size, place;
  std::vector<std::string> items;
  for (const std::string& call : calls) {
    std::string name = call.substr(4, call.find(' ', 4) - 4);
    std::string args = call.size() > 5 + name.size() ? call.substr(5 + name.size()) : "";
    if (name == "setcolor") colour = args;
    if (name == "setfillstyle") fill = args;
    if (name == "settextstyle") style = args, size.clear();
    if (name == "setusercharsize") size = " scale " + args;
    if (name == "moveto") place = "at " + args;
    if (name == "outtext") {
      items.push_back("text " + args + " colour " + colour + " style " + style + size + " " +
                      place);
      place = "after";
    }
    if (name == "pieslice" || name == "bar" || name == "bar3d")
      items.push_back(name + " " + args + " outline " + colour + " fill " + fill);
  }
  std::sort(items.begin(), items.end());
  return items;
}

// Drive C of the default machine: 40000 K with 10000 K free; 780 K of free
// conventional memory against a BIOS size of 640 K.
TEST(DriveScreen, DefaultMachineShows) {
  std::vector<std::string> expected = {
      // Drive pie: used 0..270 hatched green, free solid yellow.
      "pieslice 159 239 0 270 119 outline 15 fill 7 2",
      "pieslice 159 239 270 360 119 outline 15 fill 1 14",
      // Memory pie: 780 * 360 / 640 = 438.75 degrees, not clamped.
      "pieslice 354 239 0 438 40 outline 15 fill 7 9",
      "pieslice 354 239 438 360 40 outline 15 fill 1 5",
      "text \"780\" colour 12 style 2 0 0 scale 4 2 4 2 at 399 199",
      "text \"K Low memory\" colour 12 style 2 0 0 scale 4 2 4 2 after",
      "text \"15360\" colour 10 style 2 0 0 scale 4 2 4 2 at 399 219",
      "text \"K Ext memory \" colour 10 style 2 0 0 scale 4 2 4 2 after",
      "text \"MEM\" colour 14 style 2 0 0 scale 2 2 2 2 at 347 239",
      "text \"121\" colour 14 style 2 0 0 scale 3 2 3 2 at 322 284",
      "text \"% free\" colour 14 style 2 0 0 scale 3 2 3 2 after",
      "text \"780\" colour 14 style 2 0 0 scale 3 2 3 2 at 339 249",
      "text \"K\" colour 14 style 2 0 0 scale 3 2 3 2 after",
      // Legend: colour 11 outlines the boxes too.
      "bar 339 79 369 109 outline 11 fill 1 14",
      "text \"9\" colour 11 style 1 0 0 scale 5 5 4 5 at 399 79",
      "text \"M FREE\" colour 11 style 1 0 0 scale 5 5 4 5 after",
      "bar 339 119 369 149 outline 11 fill 7 2",
      "text \"29\" colour 11 style 1 0 0 scale 5 5 4 5 at 399 119",
      "text \"M USED\" colour 11 style 1 0 0 scale 5 5 4 5 after",
      "bar 339 159 369 189 outline 11 fill 9 4",
      "text \"39\" colour 11 style 1 0 0 scale 5 5 4 5 at 399 159",
      "text \"M TOTAL\" colour 11 style 1 0 0 scale 5 5 4 5 after",
      // Bars on maxy - 20: 50, 150 and 200 pixels tall.
      "bar3d 399 409 439 459 15 1 outline 11 fill 1 14",
      "bar3d 479 309 519 459 15 1 outline 11 fill 7 2",
      "bar3d 559 259 599 459 15 1 outline 11 fill 9 4",
      // 25 % free: the drive label in white.
      "text \"DRIVE C\" colour 15 style 1 0 0 scale 5 3 5 3 at 59 179",
      "text \"FREE\" colour 9 style 2 1 0 scale 9 2 3 2 at 409 319",
      "text \"USED\" colour 15 style 2 1 0 scale 9 2 3 2 at 489 319",
      "text \"TOTAL\" colour 15 style 2 1 0 scale 9 2 3 2 at 569 304",
      "text \"25\" colour 11 style 1 0 0 scale 4 2 3 2 at 169 19",
      "text \"%\" colour 11 style 1 0 0 scale 4 2 3 2 after",
      "text \" Free\" colour 10 style 1 0 0 scale 4 2 3 2 after",
      "text \"Mouse: Left = Next Drive  Right = Exit\" colour 10 style 2 0 0 scale 2 2 2 2 "
      "at 20 457",
      // The prompt line: its words are checked below.
      "text \"KIV V" KIV_VERSION
      "  Enter a drive letter,  F1 = Help,  any other key = Exit\" colour 12 style 0 0 1 at 20 469",
  };
  std::sort(expected.begin(), expected.end());
  drawn_screen screen = first_screen("");
  EXPECT_EQ(shown(screen.calls), expected);
}

TEST(DriveScreen, PromptLineFitsTheScreenInTheBitmapFont) {
  drawn_screen screen = first_screen("");
  ASSERT_FALSE(screen.calls.empty());
  const std::string& prompt = screen.calls.back();
  std::string text = prompt.substr(prompt.find('"') + 1);
  text.pop_back();
  EXPECT_LE(20 + 8 * static_cast<int>(text.size()), 640) << text;
  for (const char* word :
       {"KIV", "V" KIV_VERSION, "drive letter", "F1", "Help", "other key", "Exit"})
    EXPECT_NE(text.find(word), std::string::npos) << word;
}

// What the drive itself changes: pie slices, bar tops, label colour.
TEST(DriveScreen, DriveCases) {
  struct drive_case {
    const char* name;
    long long total, avail;
    std::vector<std::string> calls;
  };
  const std::vector<drive_case> cases = {
      {"empty drive",
       20000,
       20000,
       {"gfx pieslice 159 239 0 0 119", "gfx pieslice 159 239 0 360 119",
        "gfx bar3d 399 259 439 459 15 1", "gfx bar3d 479 459 519 459 15 1", "gfx setcolor 12",
        "gfx outtext \"100\""}},
      {"full drive",
       20000,
       0,
       {"gfx pieslice 159 239 0 360 119", "gfx pieslice 159 239 360 360 119",
        "gfx bar3d 399 459 439 459 15 1", "gfx bar3d 479 259 519 459 15 1", "gfx outtext \"0\""}},
      {"half free",
       20000,
       10000,
       {"gfx pieslice 159 239 0 180 119", "gfx bar3d 399 359 439 459 15 1", "gfx setcolor 12",
        "gfx outtext \"50\""}},
      {"49.5 % free", 20000, 9900, {"gfx outtext \"49\""}},
  };
  for (const auto& c : cases) {
    drawn_screen screen = first_screen(drive("C", c.total, c.avail));
    for (const std::string& call : c.calls)
      EXPECT_TRUE(has_call(screen.calls, call)) << c.name << ": " << call;
    // The label colour is the last colour set before the drive label.
    std::string label_color;
    for (const std::string& call : screen.calls) {
      if (starts_with(call, "gfx setcolor")) label_color = call;
      if (call == "gfx outtext \"DRIVE C\"") break;
    }
    EXPECT_EQ(label_color, c.avail * 2 >= c.total ? "gfx setcolor 12" : "gfx setcolor 15")
        << c.name;
  }
}

TEST(DriveScreen, RemoteDriveIsMarked) {
  drawn_screen screen =
      first_screen(drive("C", 20000, 5000) + drive("F", 20000, 5000, true), {"f"});
  std::vector<std::string> tail;
  for (size_t i = 0; i < screen.calls.size(); ++i)
    if (screen.calls[i] == "gfx outtext \"DRIVE F\"")
      tail.assign(screen.calls.begin() + static_cast<long>(i) + 1,
                  screen.calls.begin() + static_cast<long>(i) + 5);
  const std::vector<std::string> expected = {"gfx settextstyle 2 0 0",
                                             "gfx setusercharsize 5 2 3 2", "gfx moveto 64 269",
                                             "gfx outtext \" REMOTE DRIVE\""};
  EXPECT_EQ(tail, expected);
  EXPECT_FALSE(has_call(first_screen("").calls, "gfx outtext \" REMOTE DRIVE\""));
}

// The byte figures appear under DETAIL and during a scan, all three or none.
TEST(DriveScreen, ByteFiguresWithDetailOrScan) {
  const std::vector<std::string> figures = {
      "gfx moveto 329 299",         "gfx outtext \"798752\"", "gfx moveto 333 309",
      "gfx outtext \"Bytes\"",      "gfx moveto 79 364",      "gfx outtext \"10240000\"",
      "gfx outtext \" Bytes Free\""};
  struct setting {
    const char* name;
    std::vector<std::string> args;
    std::string cfg;
    bool shown;
  };
  for (const setting& s : std::vector<setting>{{"plain", {"c"}, "", false},
                                               {"DETAIL", {"c"}, "detail\n", true},
                                               {"scan", {"c", "s"}, "", true}}) {
    drawn_screen screen = first_screen("", s.args, s.cfg);
    for (const std::string& call : figures)
      EXPECT_EQ(has_call(screen.calls, call), s.shown) << s.name << ": " << call;
  }
}

TEST(DriveScreen, WithoutMouseOnlyTheHintIsMissing) {
  drawn_screen with = first_screen("");
  drawn_screen without = first_screen(kNoMouse);
  std::vector<std::string> expected = with.calls;
  for (size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] == "gfx outtext \"Mouse: Left = Next Drive  Right = Exit\"") {
      expected.erase(expected.begin() + static_cast<long>(i) - 4,
                     expected.begin() + static_cast<long>(i) + 1);
      break;
    }
  }
  EXPECT_EQ(without.calls, expected);
}

TEST(DriveScreen, AltColorsFillUsedFreeAndTotal) {
  drawn_screen screen = first_screen("", {"c"}, "ALTCOLOR2\n");
  for (const char* call : {"gfx setfillstyle 7 6", "gfx setfillstyle 1 10", "gfx setfillstyle 9 12",
                           "gfx bar3d 559 259 599 459 15 1"})
    EXPECT_TRUE(has_call(screen.calls, call)) << call;
  EXPECT_FALSE(has_call(screen.calls, "gfx setfillstyle 7 2"));
}

// On 640 by 350 every element keeps its distance from the centre or the
// bottom; the headline lands above the top edge.
TEST(DriveScreen, EgaScreenKeepsDistances) {
  drawn_screen screen = first_screen("[graphics]\nmode = \"ega\"\n");
  for (const char* call :
       {"gfx pieslice 159 174 0 270 87", "gfx pieslice 354 174 0 438 40", "gfx moveto 399 134",
        "gfx bar 339 14 369 44", "gfx bar3d 399 279 439 329 15 1", "gfx bar3d 559 129 599 329 15 1",
        "gfx moveto 59 114", "gfx moveto 169 -46", "gfx moveto 409 189", "gfx moveto 20 327",
        "gfx moveto 20 339"})
    EXPECT_TRUE(has_call(screen.calls, call)) << call;
}

// Nothing carries over: every pass reads the BIOS memory size again and
// draws the new drive's own figures.
TEST(DriveScreen, EveryPassIsWorkedOutAfresh) {
  auto run = run_kiv(
      drive("C", 20000, 5000) + drive("D", 20000, 20000) + key_at(1000, "d") + kEscAt2s, {"c"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  auto screens = drive_screens(run);
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_TRUE(has_call(screens[0].calls, "gfx pieslice 159 239 0 270 119"));
  EXPECT_TRUE(has_call(screens[1].calls, "gfx pieslice 159 239 0 0 119"));
  EXPECT_TRUE(has_call(screens[1].calls, "gfx outtext \"DRIVE D\""));
  EXPECT_EQ(run.events("int 12").size(), 2u);
}

// Degenerate sizes divide by nothing: a drive without clusters gets an
// outlined empty pie and three flat bars, a BIOS size of 0 an empty memory pie.
TEST(DriveScreen, ZeroTotalAndZeroBiosMemory) {
  drawn_screen screen = first_screen(drive("C", 0, 0) + "[bios]\nmemory_kb = 0\n");
  for (const char* call :
       {"gfx pieslice 159 239 0 0 119", "gfx setfillstyle 0 14", "gfx pieslice 159 239 0 360 119",
        "gfx bar3d 399 459 439 459 15 1", "gfx bar3d 479 459 519 459 15 1",
        "gfx bar3d 559 459 599 459 15 1", "gfx pieslice 354 239 0 0 40",
        "gfx pieslice 354 239 0 360 40", "gfx outtext \"0\"", "gfx outtext \"% free\""})
    EXPECT_TRUE(has_call(screen.calls, call)) << call;
}

}  // namespace
