// A filesystem's space as its users see it, the one place the host works it
// out: what the drive screen shows and what a list of drives would show.
#pragma once

#include <cstdint>

#include "platform/linux/fs_counts.h"

namespace platform {

// Counts in blocks of `block_bytes`, as df counts them. The blocks reserved
// for the superuser are neither used nor available to anyone else: they are
// a part of their own, so that used + reserved + available is the total,
// df's Size. The free share, available / (used + available), is exactly 100
// minus df's Use%.
struct DriveSpace {
  uint64_t block_bytes = 0;
  uint64_t used_blocks = 0;       // f_blocks - f_bfree
  uint64_t reserved_blocks = 0;   // f_bfree - f_bavail
  uint64_t available_blocks = 0;  // f_bavail
  uint64_t total_blocks = 0;      // f_blocks
};

// The space of a filesystem from its counts, already made consistent
// (available <= free <= total, see fs_counts.h).
DriveSpace drive_space(const FsCounts& counts);

}  // namespace platform
