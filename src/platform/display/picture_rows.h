// What changed in the picture between two frames, so that a display
// converts and sends only that: a few rectangles around the changed pixels,
// and the band of rows that holds them all for displays that send whole rows.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

// A band of picture rows, [first, end).
struct PictureRows {
  int first = 0, end = 0;
  bool empty() const { return first >= end; }
};

// A rectangle of picture pixels, columns [left, right) of rows [top, bottom).
struct PictureArea {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return left >= right || top >= bottom; }
};

// At most this many rectangles: a few stars far apart stay apart, and a
// display's upload stays a handful of requests however the picture changed.
constexpr int kMostChangedAreas = 8;

// The changed parts of a picture; rectangles may overlap.
class ChangedAreas {
 public:
  ChangedAreas() = default;
  // Every pixel of a picture of this size.
  static ChangedAreas whole(int width, int height);

  // Take in a rectangle; when that would make one too many, the two whose
  // joining adds the fewest pixels become one.
  void add(PictureArea area);
  int count() const { return count_; }
  const PictureArea* begin() const { return areas_.data(); }
  const PictureArea* end() const { return areas_.data() + count_; }
  bool empty() const { return count_ == 0; }
  // The rows that hold every rectangle.
  PictureRows rows() const;

 private:
  std::array<PictureArea, kMostChangedAreas + 1> areas_{};
  int count_ = 0;
};

// Where two pictures of one size differ (nothing when they are the same).
ChangedAreas changed_areas(const uint8_t* now, const uint8_t* before, int width, int height);

// The band of rows in which two pictures of one size differ.
PictureRows changed_rows(const uint8_t* now, const uint8_t* before, int width, int height);

// The smallest band holding both.
PictureRows join(PictureRows a, PictureRows b);

// The smallest rectangle holding both.
PictureArea join(PictureArea a, PictureArea b);

}  // namespace platform
