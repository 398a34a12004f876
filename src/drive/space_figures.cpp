// A drive's space figures in bytes, K and M, their texts, units, the pie
// angle and the percentage of free space.
#include "drive/space_figures.h"

#include <cstdint>
#include <limits>

#include "control/run_state.h"
#include "common/text.h"

namespace kiv {
namespace {

// The whole part of a figure, truncated toward zero. Figures are made from
// 64-bit counts, so they fit unless a drive reports more than 2^63 bytes;
// such a figure stops at the largest 64-bit value instead of overflowing.
int64_t whole_part(double value) {
  constexpr double kLimit = 9223372036854775807.0;  // rounds to 2^63
  if (!(value == value)) return 0;
  if (value >= kLimit) return std::numeric_limits<int64_t>::max();
  if (value <= -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

// Give a figure in M when `in_m` holds, else in K: its text and the first
// character of its label.
void choose_unit(bool in_m, double m, double k, char* text, char* label) {
  label[0] = in_m ? 'M' : 'K';
  format_decimal(whole_part(in_m ? m : k), text, kFigureTextSize);
}

void copy_label(char* label, const char* text) {
  for (int i = 0; i < kLabelSize; ++i) label[i] = 0;
  copy_text(label, kLabelSize, text);
}

}  // namespace

// Copy the label templates into their 30-character fields, zero-padded.
void copy_label_templates() {
  drive_figures& figures = the_run.drive_figures;
  copy_label(figures.free_label, "K FREE");
  copy_label(figures.used_label, "K USED");
  copy_label(figures.total_label, "K TOTAL");
}

void compute_drive_figures() { compute_figures(the_run.drive_figures); }

// Work out a drive's figures from its DOS values. Every count enters
// unsigned; the products are formed in the order given.
void compute_figures(drive_figures& f) {
  const double bytes_per_sector = static_cast<double>(f.bytes_per_sector);
  const double sectors_per_cluster = static_cast<double>(f.sectors_per_cluster);

  f.free_bytes = static_cast<double>(f.avail_clusters) * bytes_per_sector * sectors_per_cluster;
  f.free_k = f.free_bytes / 1024;
  f.total_k =
      static_cast<double>(f.total_clusters) * bytes_per_sector * sectors_per_cluster / 1024;
  f.free_m = f.free_k / 1024;
  f.total_m = f.total_k / 1024;
  f.used_k = f.total_k - f.free_k;
  f.used_m = f.total_m - f.free_m;

  // The byte figure is shown whole: a drive with 2 G free or more would not
  // fit the 32 bits the figure was once cut to.
  format_decimal(whole_part(f.free_bytes), f.free_bytes_text, kFigureTextSize);

  // Strict comparisons: exactly 2.0 M free is still given in K. The total
  // changes unit at ten, not two.
  choose_unit(f.free_m > 2.0, f.free_m, f.free_k, f.free_text, f.free_label);
  choose_unit(f.used_m > 2.0, f.used_m, f.used_k, f.used_text, f.used_label);
  choose_unit(f.total_m > 10.0, f.total_m, f.total_k, f.total_text, f.total_label);

  if (f.total_k > 0) {
    f.used_angle = f.used_k * 360 / f.total_k;
    f.percent_free = static_cast<int16_t>(whole_part(f.free_k / f.total_k * 100));
  } else {
    // A drive of no size: nothing used, nothing free, and no division.
    f.used_angle = 0;
    f.percent_free = 0;
  }
  format_decimal(f.percent_free, f.percent_free_text, sizeof f.percent_free_text);
}

}  // namespace kiv
