// The screen's largest coordinates and their halves, the routine that blanks
// the screen, and the savers' user fill pattern.
#pragma once

#include <cstdint>

namespace kiv {

struct screen_geom {
  int16_t maxy = 0;
  int16_t maxx = 0;
  int16_t midy = 0;
  int16_t midx = 0;
};

// The information lines at the left of the drive screen start at
// x = kInfoLineX, these many pixels from the middle row.
constexpr int16_t kInfoLineX = 5;
constexpr int16_t kProcessorLineDy = -190;
constexpr int16_t kSystemLineDy = -155;
constexpr int16_t kSpeedLineDy = -165;
constexpr int16_t kCdromLineDy = -146;
// The scan box in the top left corner, a click in which turns scan mode
// on or off, and its label.
constexpr int16_t kScanBoxSize = 40;
constexpr int16_t kScanLabelX = 10;
constexpr int16_t kScanLabelY = 10;

// Read the screen size from the graphics library into the run state.
void fill_screen_geom();
// Fill (0, 0)..(800, 600) with black; colour 0 and solid black fill stay set.
void clear_screen();
// Put the savers' 8-byte fill pattern into the run state.
void setup_user_pattern();

}  // namespace kiv
