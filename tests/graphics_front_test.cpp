// The graphics operations as the program calls them, on a simulated PC:
// their trace lines, registration and mode entry with their failures, the
// refused fill style, drawing time, and the screen as a PNG file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "in_process_trace.h"
#include "platform/graphics.h"
#include "platform/picture_file.h"
#include "platform/session.h"
#include "support.h"

namespace {

using test_support::use_sim_machine;

// Both helpers read the session's framebuffer, and pixel indexes it row by row, so (x, y) is entry
// y * width + x; for example, (3, 21) on a 640-wide screen is entry 13443.
platform::Framebuffer& screen() { return platform::session().framebuffer(); }
uint8_t pixel(int x, int y) { return screen().pixels[static_cast<size_t>(y * screen().width + x)]; }

// Enter graphics mode on a fresh simulated PC; the mode's result is checked.
void enter_graphics(const std::string& profile = "") {
  // The profile text configures the simulated machine, as the [graphics] sections in later tests
  // show; an empty profile gives the VGA defaults.
  use_sim_machine(profile);
  // DETECT lets initgraph choose the driver and mode and write both back through the pointers.
  int16_t driver = DETECT, mode = 0;
  initgraph(&driver, &mode, " ");
  ASSERT_EQ(graphresult(), grOk);
}

TEST(GraphicsCalls, EveryCallIsTracedAsMade) {
  use_sim_machine();
  // The trace is set up after the machine and before the first graphics call, and only events
  // tagged gfx are compared at the end.
  test_support::in_process_trace trace;
  const uint8_t pattern[8] = {0xFA, 0x77, 0xBF, 0x7F, 0xF8, 0x77, 0xDD, 0xFF};
  // The triangle's points include a negative coordinate and ones past the screen; the trace must
  // record them exactly as passed.
  const int16_t triangle[] = {1, 2, -3, 4, 500, 600};
  int16_t driver = DETECT, mode = 0;
  registerbgidriver(&egavga_driver);
  registerbgifont(&trip_font);
  initgraph(&driver, &mode, " ");
  // Colour 16 appears as 16 in the trace, even though drawing keeps only the colour's low four
  // bits.
  setcolor(16);
  setfillstyle(12, 12);  // refused, and still traced
  setfillpattern(pattern, 4);
  // A bar past the screen edges is also traced with its coordinates unchanged.
  bar(0, 0, 800, 600);
  bar3d(1, 2, 3, 4, 15, 1);
  pieslice(354, 239, 25, 2464, 40);
  fillellipse(5, 6, 25, 25);
  fillpoly(3, triangle);
  putpixel(7, 8, 16);
  settextstyle(2, 1, 0);
  setusercharsize(9, 2, 3, 2);
  moveto(-1, 2);
  // The trace quotes the text, escaping the quote and the backslash with a backslash and writing
  // bytes 0x01 and 0xFF as \x01 and \xff.
  outtext("Say \"hi\"\\\x01\xFF");
  outtextxy(20, 40, "1");
  closegraph();
  EXPECT_EQ(trace.events("gfx"), (std::vector<std::string>{
                                     "gfx registerbgidriver \"EGAVGA\"",
                                     "gfx registerbgifont \"TRIP\"",
                                     "gfx initgraph 0 0 \" \"",
                                     "gfx setcolor 16",
                                     "gfx setfillstyle 12 12",
                                     "gfx setfillpattern fa 77 bf 7f f8 77 dd ff 4",
                                     "gfx bar 0 0 800 600",
                                     "gfx bar3d 1 2 3 4 15 1",
                                     "gfx pieslice 354 239 25 2464 40",
                                     "gfx fillellipse 5 6 25 25",
                                     "gfx fillpoly 3 1 2 -3 4 500 600",
                                     "gfx putpixel 7 8 16",
                                     "gfx settextstyle 2 1 0",
                                     "gfx setusercharsize 9 2 3 2",
                                     "gfx moveto -1 2",
                                     "gfx outtext \"Say \\\"hi\\\"\\\\\\x01\\xff\"",
                                     "gfx outtextxy 20 40 \"1\"",
                                     "gfx closegraph",
                                 }));
}

// Each case names one resource to fail in the profile's fail key. That resource returns its error
// code while the others return their driver or font number, and "init" makes none of the three
// fail.
TEST(GraphicsCalls, RegistrationFailsOnlyForTheResourceMadeToFail) {
  struct Case {
    const char* fail;
    int16_t driver, trip, litt;
  };
  const Case cases[] = {
      {"none", VGA, TRIPLEX_FONT, SMALL_FONT},
      {"driver", grInvalidDriver, TRIPLEX_FONT, SMALL_FONT},
      {"trip", VGA, grInvalidFont, SMALL_FONT},
      {"litt", VGA, TRIPLEX_FONT, grInvalidFont},
      {"init", VGA, TRIPLEX_FONT, SMALL_FONT},
  };
  for (const Case& c : cases) {
    use_sim_machine(std::string("[graphics]\nfail = \"") + c.fail + "\"\n");
    EXPECT_EQ(registerbgidriver(&egavga_driver), c.driver) << c.fail;
    EXPECT_EQ(registerbgifont(&trip_font), c.trip) << c.fail;
    EXPECT_EQ(registerbgifont(&litt_font), c.litt) << c.fail;
  }
  // Every error code used here must have a message longer than three characters.
  for (int16_t code : {grInvalidDriver, grInvalidFont, grNotDetected, grError})
    EXPECT_GT(std::string(grapherrormsg(code)).size(), 3u) << code;
}

// With no profile the best mode is VGAHI at 640 by 480; with mode = "ega" it is EGAHI at 640 by
// 350. getmaxx and getmaxy give the last column and row: 639, and 479 or 349.
TEST(GraphicsCalls, ModeEntryGivesTheAdapterBestMode) {
  struct Case {
    const char* profile;
    int16_t driver, mode, maxx, maxy;
  };
  const Case cases[] = {{"", VGA, VGAHI, 639, 479},
                        {"[graphics]\nmode = \"ega\"\n", EGA, EGAHI, 639, 349}};
  for (const Case& c : cases) {
    use_sim_machine(c.profile);
    int16_t driver = DETECT, mode = 0;
    initgraph(&driver, &mode, " ");
    // After a successful entry, graphresult gives grOk on both reads.
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(driver, c.driver);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(getmaxx(), c.maxx);
    EXPECT_EQ(getmaxy(), c.maxy);
  }
}

// A display whose open always fails, so that mode entry can be tried against it.
class FailingDisplay : public platform::Display {
 public:
  bool open(const platform::Framebuffer&) override { return false; }
  void close() override {}
  void pump(const platform::Framebuffer&, platform::InputSink&) override {}
};

TEST(GraphicsCalls, ModeEntryFailsWhenForcedOrWhenTheDisplayCannotOpen) {
  use_sim_machine("[graphics]\nfail = \"init\"\n");
  int16_t driver = DETECT, mode = 0;
  initgraph(&driver, &mode, " ");
  EXPECT_EQ(graphresult(), grNotDetected);
  EXPECT_EQ(graphresult(), grOk);  // read once

  use_sim_machine();
  // The session's display is replaced before initgraph, which must then report grNotDetected
  // because it cannot open it.
  platform::session().video().set_display(std::make_unique<FailingDisplay>());
  initgraph(&driver, &mode, " ");
  EXPECT_EQ(graphresult(), grNotDetected);
}

// A second initgraph, after colour, fill, text style, character size and position have all
// changed, must restore the defaults checked below and blank all 640 by 480 pixels.
TEST(GraphicsCalls, ModeEntryResetsTheStateAndClearsTheScreen) {
  enter_graphics();
  setcolor(3);
  setfillstyle(9, 4);
  settextstyle(1, 1, 0);
  setusercharsize(5, 1, 5, 1);
  moveto(100, 100);
  bar(0, 0, 10, 10);
  int16_t driver = DETECT, mode = 0;
  initgraph(&driver, &mode, " ");
  ASSERT_EQ(graphresult(), grOk);
  for (size_t i = 0; i < 640 * 480; ++i) ASSERT_EQ(screen().pixels[i], 0) << i;
  // Solid white fill, white drawing colour, the 8x8 font from (0, 0).
  bar(0, 20, 3, 21);
  // The bar's corners are inclusive, so (3, 21) is its last pixel, and white there shows the
  // default fill colour is 15.
  EXPECT_EQ(pixel(3, 21), 15);
  EXPECT_EQ(pixel(1, 20), 15);  // solid, not interleaved
  outtext("\xDB");              // a full block, 8 pixels wide
  EXPECT_EQ(pixel(0, 0), 15);
  EXPECT_EQ(pixel(7, 7), 15);
  outtext("\xDB");  // continues at x = 8
  EXPECT_EQ(pixel(8, 0), 15);
}

// Solid fill in colour 4 is set first. Each refused style then sets grError for exactly one read
// and leaves that fill in place.
TEST(GraphicsCalls, RefusedFillStyleKeepsTheFillAndReportsAnError) {
  enter_graphics();
  setfillstyle(1, 4);
  for (int16_t refused : {int16_t{12}, int16_t{15}, int16_t{-1}}) {
    setfillstyle(refused, refused);
    EXPECT_EQ(graphresult(), grError) << refused;
    EXPECT_EQ(graphresult(), grOk) << refused;
  }
  // Both (10, 10) and (11, 10) must be colour 4, which a patterned fill might not give.
  bar(10, 10, 20, 20);
  EXPECT_EQ(pixel(10, 10), 4);
  EXPECT_EQ(pixel(11, 10), 4);  // still solid
}

TEST(GraphicsCalls, ClearScreenBlanksEveryModeAndChargesDrawingTime) {
  for (const char* profile : {"", "[graphics]\nmode = \"ega\"\ncall_us = 50\npixel_ns = 10\n"}) {
    enter_graphics(profile);
    // Each mode is first filled with colour 12, so that clearing changes every pixel.
    setfillstyle(1, 12);
    // In EGA mode this bar reaches past the last row, 349, and is clipped.
    bar(0, 0, 639, 479);
    uint64_t before = platform::session().clock().now_us();
    // generation changes only when pixels do: setting the colour and fill leave it alone, and the
    // clearing bar raises it.
    uint64_t generation = screen().generation;
    setcolor(0);
    setfillstyle(1, 0);
    EXPECT_EQ(screen().generation, generation);  // no pixel changed
    bar(0, 0, 800, 600);
    EXPECT_GT(screen().generation, generation);
    for (int i = 0; i < screen().width * screen().height; ++i)
      ASSERT_EQ(screen().pixels[static_cast<size_t>(i)], 0) << profile << " " << i;
    // Three calls, one of them writing the whole screen.
    uint64_t pixels = uint64_t(screen().width) * uint64_t(screen().height);
    // Three calls (setcolor, setfillstyle, bar) plus a cost per pixel of the whole screen. With no
    // profile this is 60 us a call and 40 ns a pixel, so 3 * 60 + 307200 * 40 / 1000 = 12468 us;
    // the EGA profile gives 3 * 50 + 224000 * 10 / 1000 = 2390 us.
    uint64_t expected = *profile ? 3 * 50 + pixels * 10 / 1000 : 3 * 60 + pixels * 40 / 1000;
    EXPECT_EQ(platform::session().clock().now_us() - before, expected) << profile;
  }
}

TEST(GraphicsCalls, PixelColoursKeepTheirLowFourBits) {
  enter_graphics();
  // 16 keeps only its low four bits and draws colour 0, and 17 draws colour 1.
  putpixel(1, 1, 16);
  putpixel(2, 1, 17);
  putpixel(-1, 5, 3);  // off the screen: nothing
  EXPECT_EQ(pixel(1, 1), 0);
  EXPECT_EQ(pixel(2, 1), 1);
}

TEST(GraphicsCalls, ScreenSurvivesAPngRoundTrip) {
  for (const char* profile : {"", "[graphics]\nmode = \"ega\"\n"}) {
    enter_graphics(profile);
    for (int16_t c = 0; c < 16; ++c) {
      // c % 12 keeps the style between 0 and 11, below 12, the lowest style the refused-style test
      // rejects.
      setfillstyle(static_cast<int16_t>(c % 12), c);
      setcolor(static_cast<int16_t>(15 - c));
      pieslice(static_cast<int16_t>(20 + 40 * c), 100, static_cast<int16_t>(c * 20), 300, 30);
      bar(static_cast<int16_t>(40 * c), 200, static_cast<int16_t>(40 * c + 39), 340);
    }
    settextstyle(1, 0, 4);
    outtextxy(10, 10, "Round trip");
    // The PNG goes to the tests' temporary directory and is read back into a separate framebuffer.
    std::string path = test_support::temp_dir() + "/screen.png";
    ASSERT_TRUE(platform::write_png(screen(), path));
    auto back = std::make_unique<platform::Framebuffer>();
    ASSERT_TRUE(platform::read_png(path, *back));
    EXPECT_EQ(back->width, screen().width);
    EXPECT_EQ(back->height, screen().height);
    // Only the first width * height pixels of each framebuffer are compared.
    size_t n = static_cast<size_t>(screen().width * screen().height);
    EXPECT_TRUE(std::equal(back->pixels.begin(), back->pixels.begin() + static_cast<long>(n),
                           screen().pixels.begin()))
        << profile;
  }
}

}  // namespace
