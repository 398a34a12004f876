#include "platform/display/window_fit.h"

#include <algorithm>

#include "drawing/arith.h"

namespace platform {
namespace {

// Floor division, also for points left of or above the picture.
int floor_div(long long a, long long b) { return static_cast<int>(gfx::floor_div(a, b)); }

// Map a screen coordinate onto a window axis of `length` pixels at `origin`.
int to_window(int origin, int length, int picture, long long value) {
  return origin + floor_div(value * length, picture);
}

}  // namespace

int fit_scale(int picture_w, int picture_h, int area_w, int area_h) {
  if (picture_w <= 0 || picture_h <= 0) return 1;
  return std::max(1, std::min(area_w / picture_w, area_h / picture_h));
}

WindowRect letterbox(int picture_w, int picture_h, int area_w, int area_h) {
  WindowRect place{0, 0, std::max(area_w, 1), std::max(area_h, 1)};
  if (picture_w <= 0 || picture_h <= 0) return place;
  // Compare the aspects crosswise to stay in integers.
  if (static_cast<long long>(place.w) * picture_h <= static_cast<long long>(place.h) * picture_w) {
    place.h =
        std::max(1, static_cast<int>(static_cast<long long>(place.w) * picture_h / picture_w));
  } else {
    place.w =
        std::max(1, static_cast<int>(static_cast<long long>(place.h) * picture_w / picture_h));
  }
  place.x = (std::max(area_w, 1) - place.w) / 2;
  place.y = (std::max(area_h, 1) - place.h) / 2;
  return place;
}

ScreenPoint window_to_screen(const WindowRect& place, int picture_w, int picture_h, int x, int y) {
  // By the centre of the window pixel, so that screen_to_window maps back.
  int sx = floor_div((2LL * (x - place.x) + 1) * picture_w, 2LL * place.w);
  int sy = floor_div((2LL * (y - place.y) + 1) * picture_h, 2LL * place.h);
  return {std::clamp(sx, 0, picture_w - 1), std::clamp(sy, 0, picture_h - 1)};
}

ScreenPoint screen_to_window(const WindowRect& place, int picture_w, int picture_h, int x, int y) {
  // Centre of the pixel: (2x + 1) / 2 picture pixels from the edge.
  return {place.x + floor_div((2LL * x + 1) * place.w, 2LL * picture_w),
          place.y + floor_div((2LL * y + 1) * place.h, 2LL * picture_h)};
}

WindowRect screen_span_to_window(const WindowRect& place, int picture_w, int picture_h, int x,
                                 int y, int w, int h) {
  int left = to_window(place.x, place.w, picture_w, x);
  int top = to_window(place.y, place.h, picture_h, y);
  int right = to_window(place.x, place.w, picture_w, static_cast<long long>(x) + w);
  int bottom = to_window(place.y, place.h, picture_h, static_cast<long long>(y) + h);
  return {left, top, right - left, bottom - top};
}

}  // namespace platform
