// How much each text of the drive screen matters to a person, told to the
// graphics library (settextrank) for a display that has room for only some
// of them: the headline first, then the legend figures, the drive label, the
// processor and speed lines, the clock, and then every other text.
#pragma once

#include <cstdint>

namespace kiv {

constexpr int16_t kPlainTextRank = 0;
constexpr int16_t kClockTextRank = 1;
constexpr int16_t kProcessorTextRank = 2;
constexpr int16_t kDriveLabelTextRank = 3;
constexpr int16_t kLegendTextRank = 4;
constexpr int16_t kHeadlineTextRank = 5;

}  // namespace kiv
