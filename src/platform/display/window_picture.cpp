#include "platform/display/window_picture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/display/pointer_arrow.h"

namespace platform {
namespace {

// The picture pixel under the centre of window pixel `t` of an axis of
// `length` window pixels showing `picture` pixels.
int source_of(int t, int length, int picture) {
  return static_cast<int>((2LL * t + 1) * picture / (2LL * length));
}

// The first window pixel of an axis whose centre lies on picture pixel `s`
// or later (`length` for s == picture).
int first_target(int s, int length, int picture) {
  long long numerator = 2LL * s * length - picture;
  if (numerator <= 0) return 0;
  return static_cast<int>((numerator + 2LL * picture - 1) / (2LL * picture));
}

uint32_t* row_at(uint8_t* target, int pitch, int y) {
  return reinterpret_cast<uint32_t*>(target + static_cast<long long>(pitch) * y);
}

}  // namespace

PictureArea area_under(const WindowRect& place, int picture_w, int picture_h,
                       const WindowRect& window_area) {
  WindowRect inside = intersect(place, window_area);
  if (inside.w <= 0 || inside.h <= 0) return {};
  int left = inside.x - place.x, top = inside.y - place.y;
  return {source_of(left, place.w, picture_w), source_of(top, place.h, picture_h),
          source_of(left + inside.w - 1, place.w, picture_w) + 1,
          source_of(top + inside.h - 1, place.h, picture_h) + 1};
}

WindowRect expand_picture(const uint8_t* picture, int picture_w, int picture_h,
                          const std::array<uint32_t, 16>& colours, uint8_t* target, int pitch,
                          const WindowRect& place, PictureArea area) {
  area = {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, picture_w),
          std::min(area.bottom, picture_h)};
  if (area.empty() || place.w <= 0 || place.h <= 0) return {place.x, place.y, 0, 0};
  const int top = first_target(area.top, place.h, picture_h);
  const int bottom = first_target(area.bottom, place.h, picture_h);
  const int left = first_target(area.left, place.w, picture_w);
  const int right = first_target(area.right, place.w, picture_w);
  const int width = right - left;

  // Which picture column each window column shows (kept from frame to
  // frame, so that a frame allocates nothing).
  static thread_local std::vector<uint16_t> column;
  column.resize(static_cast<size_t>(width));
  for (int t = 0; t < width; ++t)
    column[t] = static_cast<uint16_t>(source_of(left + t, place.w, picture_w));

  const size_t row_bytes = static_cast<size_t>(width) * 4;
  int expanded = -1;  // the picture row in the window row above
  for (int y = top; y < bottom; ++y) {
    uint32_t* out = row_at(target, pitch, place.y + y) + place.x + left;
    int source = source_of(y, place.h, picture_h);
    if (source == expanded) {
      // A scaled picture repeats rows: copy the one just written.
      std::memcpy(out, row_at(target, pitch, place.y + y - 1) + place.x + left, row_bytes);
      continue;
    }
    const uint8_t* in = picture + static_cast<long long>(source) * picture_w;
    for (int x = 0; x < width; ++x) out[x] = colours[in[column[x]] & 0x0F];
    expanded = source;
  }
  return {place.x + left, place.y + top, width, bottom - top};
}

void draw_arrow(uint8_t* target, int pitch, const WindowRect& arrow, const WindowRect& clip,
                uint32_t black, uint32_t white) {
  WindowRect inside = intersect(arrow, clip);
  if (inside.w <= 0 || inside.h <= 0) return;
  static const auto shape = arrow_pixels();
  for (int y = inside.y; y < inside.y + inside.h; ++y) {
    int ay = source_of(y - arrow.y, arrow.h, kArrowHeight);
    uint32_t* out = row_at(target, pitch, y);
    for (int x = inside.x; x < inside.x + inside.w; ++x) {
      uint32_t pixel = shape[ay * kArrowWidth + source_of(x - arrow.x, arrow.w, kArrowWidth)];
      if (pixel >> 24) out[x] = (pixel & 0xFFFFFF) ? white : black;
    }
  }
}

WindowRect intersect(const WindowRect& a, const WindowRect& b) {
  int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  int right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
  return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

}  // namespace platform
