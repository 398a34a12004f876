// The drive on screen: its DOS values, space figures and their texts.
#pragma once

#include <cstdint>

namespace kiv {

// What a drive check finds.
using drive_status = int16_t;
constexpr drive_status kDriveUnusable = 0;
constexpr drive_status kDriveLocal = 1;
constexpr drive_status kDriveRemote = 2;

constexpr int kLabelSize = 30;
constexpr int kFigureTextSize = 40;
constexpr int kMountPointSize = 64;
constexpr int kFsTypeSize = 16;

struct drive_figures {
  int16_t drive = 0;  // 1 = A .. 26 = Z
  drive_status status = kDriveUnusable;
  // From DOS, widened so that today's disks fit.
  uint64_t avail_clusters = 0;
  uint64_t total_clusters = 0;
  uint64_t reserved_clusters = 0;  // kept back for the administrator (never on DOS)
  uint32_t bytes_per_sector = 0;
  uint32_t sectors_per_cluster = 0;
  double free_bytes = 0;
  double free_k = 0, used_k = 0, total_k = 0, reserved_k = 0;
  double free_m = 0, used_m = 0, total_m = 0;
  char free_bytes_text[kFigureTextSize] = {};
  char free_text[kFigureTextSize] = {};
  char used_text[kFigureTextSize] = {};
  char total_text[kFigureTextSize] = {};
  char reserved_text[kFigureTextSize] = {};
  char free_label[kLabelSize] = {};
  char used_label[kLabelSize] = {};
  char total_label[kLabelSize] = {};
  char reserved_label[kLabelSize] = {};
  double used_angle = 0;
  double reserved_angle = 0;  // end of the reserved slice, start of the free one
  int16_t percent_free = 0;
  char percent_free_text[8] = {};
  // Where a present-day system mounts the drive and its filesystem type;
  // empty on DOS. A mount point too long for its field keeps its end.
  char mount_point[kMountPointSize] = {};
  char fs_type[kFsTypeSize] = {};
};

}  // namespace kiv
