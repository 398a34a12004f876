// The help screen after F1: its frame and usage text, how long it stays,
// which key ends it, and its clipping on a 640 x 350 screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "control/run_state.h"
#include "platform/graphics.h"
#include "platform/session.h"
#include "saver/help_screen.h"
#include "saver_support.h"
#include "screen/screen_geom.h"

namespace {

using namespace saver_test;

// y_offset is added to midy for each line's y; x is 79 for every line in the expected calls.
struct usage_line {
  int y_offset;
  const char* text;
};
const usage_line kUsage[] = {
    {0, "Program syntax: KIV Driveletter Options  Ex.:   KIV B "},
    {10, "Example1 to graph B drive. Use may use any drive A-Z default is C"},
    {20, "program displays in K if less than a 2 meg capacity drive"},
    {30, "Valid options  are S (scan all drives) and B (use bios graphics)"},
    {50, "Example2:  KIV C S  (scan all hard drives start with C)"},
    {60, "Example3:  KIV A B  Would display A drive but program will  "},
    {70, "use slower bios graphics instead of direct video memory "},
    {80, "This may correct some graphics problems. "},
    {100, "If a mouse driver is loaded you can mouse through  "},
    {110, "your drives with left button or exit with right button . "},
    {130, "Floppy drives without disk are also skipped. "},
    {170, "Program presents a graphical picture of a"},
    {180, "hard or floppy drive. Followed by five screen savers "},
    {190, "which will execute until a key is hit"},
};

// The help screen's calls: after the shower and its clearing, to the key read.
std::vector<std::string> help_calls(const test_support::RunResult& run) {
  // Calls count only after the full-screen clearing bar and stop at the first keyboard read, which
  // leaves out the drive screen and anything after the key.
  std::vector<std::string> calls;
  bool cleared = false;
  for (const std::string& text : run.trace) {
    std::string e = test_support::event_of(text);
    if (e == "gfx bar 0 0 800 600") {
      cleared = true;
      continue;
    }
    if (cleared && starts_with(e, "int 16.00")) break;
    if (cleared && starts_with(e, "gfx ")) calls.push_back(e);
  }
  return calls;
}

TEST(HelpScreen, FrameAndUsageTextOnBothScreens) {
  struct screen_case {
    const char* name;
    std::string graphics;
    int maxy, midy;
  };
  for (const auto& c : {screen_case{"vga", kFreeDrawing, 479, 239},
                        screen_case{"ega", kEgaFreeDrawing, 349, 174}}) {
    // One escape key at 3000 ms ends the help screen.
    auto run = run_savers(code_at(3000, kEscape), -1, true, c.graphics);
    ASSERT_EQ(run.exit_code, 0) << c.name << run.err;
    const std::string bottom = std::to_string(c.maxy - 10);
    // The top bar (10 to 30) is colour 1 and the bottom bar (maxy less 30 to maxy less 10) is 4;
    // the side bars from 10 to maxy less 10 come last in 2 and 14 and so cover the corners. On 480
    // rows the bottom bar spans 449 to 469.
    std::vector<std::string> expected = {
        "gfx setfillstyle 1 1",  "gfx bar 10 10 629 30",
        "gfx setfillstyle 1 4",  "gfx bar 10 " + std::to_string(c.maxy - 30) + " 629 " + bottom,
        "gfx setfillstyle 1 2",  "gfx bar 10 10 30 " + bottom,
        "gfx setfillstyle 1 14", "gfx bar 609 10 629 " + bottom,
        "gfx setcolor 14",       "gfx settextstyle 0 0 1",
    };
    for (const usage_line& l : kUsage)
      expected.push_back("gfx outtextxy 79 " + std::to_string(c.midy + l.y_offset) + " \"" +
                         l.text + "\"");
    EXPECT_EQ(help_calls(run), expected) << c.name;
  }
}

TEST(HelpScreen, StaysTwoSecondsThenAnyKeyEndsItAndIsConsumed) {
  struct key_case {
    const char* name;
    long long key_ms;
    unsigned code;
    long long read_ms;
  };
  // The help screen comes at 439 ms; it looks for a key from 2439 ms on,
  // then every 500 ms.
  const std::vector<key_case> cases = {
      {"key during the shower", 200, kEscape, 2439},
      {"key during the pause", 1000, 0x1E61, 2439},
      {"key at the first look", 2439, kEscape, 2439},
      {"key later", 3000, kEscape, 3439},
      {"F1 again", 5000, kF1, 5439},
      {"break entry", 3500, kBreak, 3939},
  };
  // A key pressed before 2439 ms waits and is read at the first look. Later keys are read at the
  // next look in 500 ms steps: 3000 at 3439, 3500 at 3939, 5000 at 5439. F1 and break end the
  // screen like any other key.
  for (const auto& c : cases) {
    auto run = run_savers(code_at(c.key_ms, c.code), -1, true);
    ASSERT_EQ(run.exit_code, 0) << c.name << run.err;
    auto reads = run.events("int 16.00");
    // Exactly two reads, so the help screen takes its key once and nothing reads again.
    ASSERT_EQ(reads.size(), 2u) << c.name;  // F1 on the drive screen, then the help key
    char expected_read[32];
    std::snprintf(expected_read, sizeof expected_read, "int 16.00 -> ax=%04x", c.code);
    EXPECT_EQ(reads[1], expected_read) << c.name;
    long long read_ms = -1;
    for (const std::string& text : run.trace)
      if (test_support::event_of(text) == reads[1]) read_ms = test_support::time_of(text);
    EXPECT_EQ(read_ms, c.read_ms) << c.name;
    // pending=0 shows the key was taken, not left waiting.
    EXPECT_EQ(run.events("exit").front(), "exit 0 pending=0") << c.name;
    // No saver cycle follows the help screen.
    EXPECT_TRUE(run.events("int 33.02").empty()) << c.name;
    EXPECT_TRUE(run.events("gfx putpixel").empty()) << c.name;
  }
}

// The picture itself, drawn in this process on a simulated PC.
void draw_help_in_process(const std::string& graphics) {
  test_support::use_sim_machine(graphics);
  kiv::the_run = kiv::run_state{};
  // The screen geometry is filled only after initgraph succeeds, since the drawing needs maxy and
  // midy.
  int16_t driver = DETECT, mode = 0;
  initgraph(&driver, &mode, " ");
  ASSERT_EQ(graphresult(), grOk);
  kiv::fill_screen_geom();
}

uint8_t pixel(int x, int y) {
  const auto& fb = platform::session().framebuffer();
  // One byte per pixel, with rows of width bytes laid one after another.
  return fb.pixels[static_cast<size_t>(y) * static_cast<size_t>(fb.width) + static_cast<size_t>(x)];
}

TEST(HelpScreen, SideBarsOwnTheCorners) {
  ASSERT_NO_FATAL_FAILURE(draw_help_in_process(kFreeDrawing));
  kiv::draw_help_frame();
  struct spot {
    int x, y, colour;
  };
  // Points inside the top and bottom bars near the sides show the side colours 2 and 14, the bars'
  // middles show 1 and 4, and the margin, the centre and 634,474 stay 0.
  for (const spot& s : {spot{20, 20, 2}, spot{20, 459, 2}, spot{619, 20, 14}, spot{619, 459, 14},
                        spot{320, 20, 1}, spot{320, 459, 4}, spot{20, 240, 2}, spot{619, 240, 14},
                        spot{5, 5, 0}, spot{320, 240, 0}, spot{634, 474, 0}})
    EXPECT_EQ(pixel(s.x, s.y), s.colour) << s.x << ", " << s.y;
}

// The text covers x 79..598 and y 239..436 on 640 x 480; on 640 x 350 the
// line at 170 keeps its top rows (344..349) and the last two lie below.
TEST(HelpScreen, TextSpanAndClipping) {
  struct span_case {
    const char* name;
    std::string graphics;
    int top, bottom;
  };
  for (const auto& c :
       {span_case{"vga", kFreeDrawing, 239, 436}, span_case{"ega", kEgaFreeDrawing, 174, 349}}) {
    ASSERT_NO_FATAL_FAILURE(draw_help_in_process(c.graphics));
    setcolor(14);
    kiv::draw_usage_text();
    const auto& fb = platform::session().framebuffer();
    int left = fb.width, right = -1, top = fb.height, bottom = -1;
    // Every lit pixel must be colour 14; the box around them gives the text's span.
    for (int y = 0; y < fb.height; ++y)
      for (int x = 0; x < fb.width; ++x) {
        if (pixel(x, y) == 0) continue;
        ASSERT_EQ(pixel(x, y), 14) << c.name;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    EXPECT_GE(left, 79) << c.name;
    EXPECT_LE(right, 598) << c.name;
    EXPECT_GE(top, c.top) << c.name;
    // The top and bottom may each differ by one row from the expected span.
    EXPECT_LE(top, c.top + 1) << c.name;
    EXPECT_GE(bottom, c.bottom - 1) << c.name;
    EXPECT_LE(bottom, c.bottom) << c.name;
  }
  // The clipped line on 640 x 350 is the shorter one at offset 170.
  int right_in_last_rows = -1;
  // The framebuffer now holds the EGA picture from the last case. Rows 344 to 349 hold only the
  // clipped line at offset 170, 41 characters of 8 pixels from x 79. Its rightmost lit pixel stays
  // before 79 + 41 * 8 = 407, short of the longer lines.
  for (int y = 344; y < 350; ++y)
    for (int x = 0; x < 640; ++x)
      if (pixel(x, y) != 0) right_in_last_rows = std::max(right_in_last_rows, x);
  EXPECT_GT(right_in_last_rows, 79);
  EXPECT_LT(right_in_last_rows, 79 + 41 * 8);
}

}  // namespace
