// A drive's space figures in bytes, K and M, their texts, units, the pie
// angle and the percentage of free space.
#include "drive/space_figures.h"

#include <cstdint>

#include "common/text.h"
#include "control/big_figures.h"
#include "control/run_state.h"

namespace kiv {
namespace {

// Give a figure in M when `in_m` holds, else in K: its text and the first
// character of its label. A figure of 100000 M or more (no DOS drive is
// that large) goes on to G, T or P, so that it keeps to five digits.
void choose_unit(bool in_m, double m, double k, char* text, char* label) {
  if (in_m)
    label[0] = format_in_unit(m, 'M', text, kFigureTextSize);
  else
    label[0] = format_in_unit(k, 'K', text, kFigureTextSize);
}

// The whole percent of `part` in `whole`, exact: floor(part * 100 / whole).
// A present-day system's own tools count so (df gives 100 minus this as its
// Use%), where the quotient in floating point can fall just short of a
// whole percent. Past 64 bits it is left to the floating-point figure.
bool exact_percent(uint64_t part, uint64_t whole, int16_t& percent) {
  if (whole == 0 || part > whole || part > UINT64_MAX / 100) return false;
  percent = static_cast<int16_t>(part * 100 / whole);
  return true;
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
  f.total_k = static_cast<double>(f.total_clusters) * bytes_per_sector * sectors_per_cluster / 1024;
  f.free_m = f.free_k / 1024;
  f.total_m = f.total_k / 1024;
  f.used_k = f.total_k - f.free_k;
  f.used_m = f.total_m - f.free_m;

  // The byte figure is shown whole and exact: a drive with 2 G free or more
  // would not fit the 32 bits the figure was once cut to, nor 16 EiB in 64.
  format_product(f.avail_clusters, uint64_t{f.bytes_per_sector} * f.sectors_per_cluster,
                 f.free_bytes_text, kFigureTextSize);

  // Strict comparisons: exactly 2.0 M free is still given in K. The total
  // changes unit at ten, not two.
  choose_unit(f.free_m > 2.0, f.free_m, f.free_k, f.free_text, f.free_label);
  choose_unit(f.used_m > 2.0, f.used_m, f.used_k, f.used_text, f.used_label);
  choose_unit(f.total_m > 10.0, f.total_m, f.total_k, f.total_text, f.total_label);

  if (f.total_k > 0) {
    f.used_angle = f.used_k * 360 / f.total_k;
    f.percent_free = static_cast<int16_t>(whole_number(f.free_k / f.total_k * 100));
    if (f.mount_point[0] != 0) exact_percent(f.avail_clusters, f.total_clusters, f.percent_free);
  } else {
    // A drive of no size: nothing used, nothing free, and no division.
    f.used_angle = 0;
    f.percent_free = 0;
  }
  format_decimal(f.percent_free, f.percent_free_text, sizeof f.percent_free_text);
}

}  // namespace kiv
