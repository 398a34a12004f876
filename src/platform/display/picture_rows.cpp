#include "platform/display/picture_rows.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform {
namespace {

// Changed pixels of one row closer than this stay in one rectangle: a few
// more pixels converted cost less than one more rectangle sent.
constexpr int kJoinGap = 16;

int64_t pixels_in(const PictureArea& a) {
  return static_cast<int64_t>(a.right - a.left) * (a.bottom - a.top);
}

// The pixels joining two rectangles adds to what they cover apart.
int64_t join_cost(const PictureArea& a, const PictureArea& b) {
  return pixels_in(join(a, b)) - pixels_in(a) - pixels_in(b);
}

}  // namespace

ChangedAreas ChangedAreas::whole(int width, int height) {
  ChangedAreas all;
  all.add({0, 0, width, height});
  return all;
}

void ChangedAreas::add(PictureArea area) {
  if (area.empty()) return;
  areas_[count_++] = area;
  if (count_ <= kMostChangedAreas) return;
  int keep = 0, gone = 1;
  int64_t least = join_cost(areas_[0], areas_[1]);
  for (int i = 0; i < count_; ++i)
    for (int j = i + 1; j < count_; ++j)
      if (int64_t cost = join_cost(areas_[i], areas_[j]); cost < least) {
        least = cost;
        keep = i;
        gone = j;
      }
  areas_[keep] = join(areas_[keep], areas_[gone]);
  areas_[gone] = areas_[--count_];
}

PictureRows ChangedAreas::rows() const {
  PictureRows band;
  for (const PictureArea& a : *this) band = join(band, PictureRows{a.top, a.bottom});
  return band;
}

ChangedAreas changed_areas(const uint8_t* now, const uint8_t* before, int width, int height) {
  ChangedAreas changed;
  const auto row_bytes = static_cast<size_t>(width);
  // Rectangles still growing: each reached the row above.
  PictureArea open[kMostChangedAreas];
  int open_count = 0;
  for (int y = 0; y < height; ++y) {
    const uint8_t* a = now + y * row_bytes;
    const uint8_t* b = before + y * row_bytes;
    PictureArea grown[kMostChangedAreas];
    int grown_count = 0;
    if (std::memcmp(a, b, row_bytes) != 0) {
      // Each run of changed pixels, with gaps shorter than kJoinGap inside.
      for (int x = 0; x < width;) {
        while (x < width && a[x] == b[x]) ++x;
        if (x == width) break;
        const int left = x;
        int right = ++x;
        while (x < width && x - right < kJoinGap) {
          if (a[x] != b[x]) right = x + 1;
          ++x;
        }
        x = right;
        // It takes in the rectangles it meets: those reaching the row above
        // and those this row grew already.
        PictureArea run{left, y, right, y + 1};
        auto take_in_met = [&run](PictureArea* areas, int& count) {
          for (int i = 0; i < count;)
            if (areas[i].left < run.right + kJoinGap && run.left < areas[i].right + kJoinGap) {
              run = join(run, areas[i]);
              areas[i] = areas[--count];
            } else {
              ++i;
            }
        };
        take_in_met(grown, grown_count);
        take_in_met(open, open_count);
        if (grown_count == kMostChangedAreas)
          // More runs than rectangles: the row's last one takes the rest.
          grown[grown_count - 1] = join(grown[grown_count - 1], run);
        else
          grown[grown_count++] = run;
      }
    }
    // What did not reach this row is finished.
    for (int i = 0; i < open_count; ++i) changed.add(open[i]);
    std::copy(grown, grown + grown_count, open);
    open_count = grown_count;
  }
  for (int i = 0; i < open_count; ++i) changed.add(open[i]);
  return changed;
}

PictureRows join(PictureRows a, PictureRows b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.first, b.first), std::max(a.end, b.end)};
}

PictureArea join(PictureArea a, PictureArea b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace platform
