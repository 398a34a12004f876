// The savers whose shapes follow a sweep variable d rising from 200: pies,
// bars and polygons with their counter pages.
#pragma once

#include <cstdint>

namespace kiv {

// Each returns true when a waiting key stopped it, false when it ran out.
bool saver_pies();
bool saver_bars();
bool saver_polygons();
// Pages of numbered characters inside the polygon sweep's last step; steps
// the sweep's own colour index `col`.
bool counter_pages(int16_t& col);

// Step a sweep's colour index: 3..14, then 2..14 again.
void advance_sweep_colour(int16_t& col);
// Take the next rand15 value as shape_r and shape_r / 15 as shape_q.
void pick_shape_values();

}  // namespace kiv
