// Where the window puts the picture, and the mouse's screen pixels whatever
// the window's size.
#include "platform/display/window_fit.h"

#include <gtest/gtest.h>

namespace {

using platform::fit_scale;
using platform::letterbox;
using platform::screen_span_to_window;
using platform::screen_to_window;
using platform::window_to_screen;
using platform::WindowRect;

TEST(WindowFit, ScaleFitsTheDesktop) {
  struct Case {
    int pw, ph, aw, ah, scale;
  } const cases[] = {
      {640, 480, 1600, 1136, 2},  // room for twice the size exactly
      {640, 480, 1600, 959, 1},  {640, 480, 1920, 1016, 2},
      {640, 480, 3840, 2096, 4}, {640, 350, 1920, 1016, 2},  // EGA: the height decides
      {640, 480, 800, 536, 1},   {640, 480, 320, 200, 1},    // never below 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.aw << "x" << c.ah);
    EXPECT_EQ(fit_scale(c.pw, c.ph, c.aw, c.ah), c.scale);
  }
}

bool same(const WindowRect& a, const WindowRect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(WindowFit, LetterboxKeepsTheAspect) {
  struct Case {
    int aw, ah;
    WindowRect place;
  } const cases[] = {
      {1280, 960, {0, 0, 1280, 960}},
      {1000, 480, {180, 0, 640, 480}},  // wide: borders left and right
      {640, 1000, {0, 260, 640, 480}},  // tall: borders above and below
      {1001, 751, {0, 0, 1001, 750}},
      {0, 0, {0, 0, 1, 1}},  // a collapsed window stays drawable
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.aw << "x" << c.ah);
    EXPECT_TRUE(same(letterbox(640, 480, c.aw, c.ah), c.place));
  }
}

TEST(WindowFit, PointsInTheBorderClampToTheEdge) {
  WindowRect place = letterbox(640, 480, 1000, 480);  // picture from x 180 to 819
  auto p = window_to_screen(place, 640, 480, 10, -5);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  p = window_to_screen(place, 640, 480, 990, 479);
  EXPECT_EQ(p.x, 639);
  EXPECT_EQ(p.y, 479);
  p = window_to_screen(place, 640, 480, 180 + 39, 39);
  EXPECT_EQ(p.x, 39);  // still inside the scan box
  EXPECT_EQ(p.y, 39);
}

TEST(WindowFit, ScreenPixelsSurviveTheRoundTrip) {
  // Any window at least as large as the picture: warping the pointer to a
  // pixel and reading it back gives the same pixel.
  const int sizes[][2] = {{640, 480}, {1280, 960}, {704, 528}, {1000, 480}, {1919, 1080}};
  for (const auto& size : sizes) {
    WindowRect place = letterbox(640, 480, size[0], size[1]);
    for (int s = 0; s < 640; ++s) {
      auto w = screen_to_window(place, 640, 480, s, s * 479 / 639);
      auto back = window_to_screen(place, 640, 480, w.x, w.y);
      ASSERT_EQ(back.x, s) << size[0] << "x" << size[1];
      ASSERT_EQ(back.y, s * 479 / 639) << size[0] << "x" << size[1];
    }
  }
}

TEST(WindowFit, PointerSpanScalesWithThePicture) {
  WindowRect place = letterbox(640, 480, 1280, 960);
  EXPECT_TRUE(same(screen_span_to_window(place, 640, 480, 10, 20, 11, 17), {20, 40, 22, 34}));
  place = letterbox(640, 350, 1000, 700);  // 1000x546 at y 77
  WindowRect span = screen_span_to_window(place, 640, 350, 0, 0, 640, 350);
  EXPECT_TRUE(same(span, place));
}

}  // namespace
