#include "platform/display/picture_rows.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform {

PictureRows changed_rows(const uint8_t* now, const uint8_t* before, int width, int height) {
  const auto row_bytes = static_cast<size_t>(width);
  int first = 0;
  while (first < height &&
         std::memcmp(now + first * row_bytes, before + first * row_bytes, row_bytes) == 0)
    ++first;
  if (first == height) return {};
  int end = height;
  while (end > first &&
         std::memcmp(now + (end - 1) * row_bytes, before + (end - 1) * row_bytes, row_bytes) == 0)
    --end;
  return {first, end};
}

PictureRows join(PictureRows a, PictureRows b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.first, b.first), std::max(a.end, b.end)};
}

}  // namespace platform
