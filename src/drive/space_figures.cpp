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

// clusters * bytes_per_cluster, at most the largest 64-bit count (a
// mounted filesystem's counts are kept within it already).
uint64_t bytes_of(uint64_t clusters, uint64_t bytes_per_cluster) {
  if (bytes_per_cluster != 0 && clusters > UINT64_MAX / bytes_per_cluster) return UINT64_MAX;
  return clusters * bytes_per_cluster;
}

// K, M, G, T, P, E: 0 to 5.
int16_t unit_rank(char unit) {
  constexpr char kUnits[] = "KMGTPE";
  int16_t rank = 0;
  while (kUnits[rank] && kUnits[rank] != unit) ++rank;
  return rank;
}

// One part of a present-day drive in the unit of its total, so that the
// legend reads in one unit; a part below one of that unit (not 0) keeps a
// unit of its own rather than shrink to "0.1".
void size_text(uint64_t bytes, char total_unit, char* text, char* label) {
  const char unit = size_unit(bytes);
  const bool own_unit = bytes != 0 && unit_rank(unit) < unit_rank(total_unit);
  label[0] = own_unit ? unit : total_unit;
  format_size_in(bytes, label[0], text, kFigureTextSize);
}

// The texts of a drive of a present-day system, as its own tools write
// sizes (see size_unit), and its free bytes grouped by threes.
void present_day_texts(drive_figures& f) {
  const uint64_t cluster = uint64_t{f.bytes_per_sector} * f.sectors_per_cluster;
  const uint64_t total = bytes_of(f.total_clusters, cluster);
  const uint64_t free = bytes_of(f.avail_clusters, cluster);
  const uint64_t reserved = bytes_of(f.reserved_clusters, cluster);
  const uint64_t used = total - (free < total ? free : total);
  const uint64_t used_only = used - (reserved < used ? reserved : used);
  const char unit = size_unit(total);
  f.total_label[0] = unit;
  format_size_in(total, unit, f.total_text, kFigureTextSize);
  size_text(free, unit, f.free_text, f.free_label);
  size_text(used_only, unit, f.used_text, f.used_label);
  size_text(reserved, unit, f.reserved_text, f.reserved_label);
  group_digits(f.free_bytes_text, kFigureTextSize, ',');
}

}  // namespace

// Copy the label templates into their 30-character fields, zero-padded.
void copy_label_templates() {
  drive_figures& figures = the_run.drive_figures;
  copy_label(figures.free_label, "K FREE");
  copy_label(figures.used_label, "K USED");
  copy_label(figures.total_label, "K TOTAL");
  copy_label(figures.reserved_label, "K RESERVED");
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
  // The reserved part is neither used nor free (present-day systems only).
  f.reserved_k = 0;
  if (f.reserved_clusters != 0) {
    f.reserved_k =
        static_cast<double>(f.reserved_clusters) * bytes_per_sector * sectors_per_cluster / 1024;
    f.used_k -= f.reserved_k;
    f.used_m -= f.reserved_k / 1024;
  }

  // The byte figure is shown whole and exact: a drive with 2 G free or more
  // would not fit the 32 bits the figure was once cut to, nor 16 EiB in 64.
  format_product(f.avail_clusters, uint64_t{f.bytes_per_sector} * f.sectors_per_cluster,
                 f.free_bytes_text, kFigureTextSize);

  // Strict comparisons: exactly 2.0 M free is still given in K. The total
  // changes unit at ten, not two.
  choose_unit(f.free_m > 2.0, f.free_m, f.free_k, f.free_text, f.free_label);
  choose_unit(f.used_m > 2.0, f.used_m, f.used_k, f.used_text, f.used_label);
  choose_unit(f.total_m > 10.0, f.total_m, f.total_k, f.total_text, f.total_label);
  const bool present_day = f.mount_point[0] != 0;
  if (present_day) present_day_texts(f);

  if (f.total_k > 0) {
    f.used_angle = f.used_k * 360 / f.total_k;
    f.reserved_angle =
        f.reserved_clusters != 0 ? (f.used_k + f.reserved_k) * 360 / f.total_k : f.used_angle;
    // The free share of what the users can fill: the reserve left out.
    const double users_k = f.reserved_clusters != 0 ? f.total_k - f.reserved_k : f.total_k;
    f.percent_free = static_cast<int16_t>(whole_number(f.free_k / users_k * 100));
    if (present_day)
      exact_percent(f.avail_clusters, f.total_clusters - f.reserved_clusters, f.percent_free);
  } else {
    // A drive of no size: nothing used, nothing free, and no division.
    f.used_angle = 0;
    f.reserved_angle = 0;
    f.percent_free = 0;
  }
  format_decimal(f.percent_free, f.percent_free_text, sizeof f.percent_free_text);
}

}  // namespace kiv
