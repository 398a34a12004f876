// A filesystem's figures as statvfs gives them, made consistent before they
// are used: a FUSE daemon or a broken driver may report more available than
// total, sizes near 2^64 or a block size of 0, and the drive screen must
// still show a drive that makes sense.
#pragma once

#include <sys/statvfs.h>

#include <cstdint>

namespace platform {

struct FsCounts {
  uint64_t block_bytes = 0;  // 0: the filesystem gives no usable figures
  uint64_t total_blocks = 0;
  uint64_t free_blocks = 0;   // free to the system
  uint64_t avail_blocks = 0;  // free to the user
};

// The counts of `raw` with: the block size the fragment size, else the
// block size (either may be 0), at most 2^32 - 1; available <= free <=
// total; total times the block size within 64 bits.
FsCounts consistent_counts(const struct statvfs& raw);

}  // namespace platform
