// Bands of picture rows: which rows of the picture changed between two
// frames, so that a display converts and sends only those.
#pragma once

#include <cstdint>

namespace platform {

// A band of picture rows, [first, end).
struct PictureRows {
  int first = 0, end = 0;
  bool empty() const { return first >= end; }
};

// The band of rows in which two pictures of one size differ (empty when
// they are the same).
PictureRows changed_rows(const uint8_t* now, const uint8_t* before, int width, int height);

// The smallest band holding both.
PictureRows join(PictureRows a, PictureRows b);

}  // namespace platform
