// Where the picture sits in a window: its size at open, its place after the
// window was resized, and the mapping between window points and screen
// pixels that the mouse needs.
#pragma once

namespace platform {

struct WindowRect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct ScreenPoint {
  int x = 0, y = 0;
};

// The largest whole scale (at least 1) at which a picture fits an area.
int fit_scale(int picture_w, int picture_h, int area_w, int area_h);

// The largest rectangle of the picture's aspect centred in an area; the rest
// of the area is border.
WindowRect letterbox(int picture_w, int picture_h, int area_w, int area_h);

// The screen pixel under a window point, clamped to the picture (a point in
// the border counts as the nearest edge pixel).
ScreenPoint window_to_screen(const WindowRect& place, int picture_w, int picture_h, int x, int y);

// The window point at the centre of a screen pixel.
ScreenPoint screen_to_window(const WindowRect& place, int picture_w, int picture_h, int x, int y);

// The window rectangle a span of screen pixels covers (the pointer's).
WindowRect screen_span_to_window(const WindowRect& place, int picture_w, int picture_h, int x,
                                 int y, int w, int h);

}  // namespace platform
