#include "platform/linux/fs_counts.h"

#include <algorithm>
#include <cstdint>

namespace platform {

FsCounts consistent_counts(const struct statvfs& raw) {
  FsCounts counts;
  uint64_t fragment = raw.f_frsize, block = raw.f_bsize;
  // The fragment size is the unit of the counts; a filesystem that leaves it
  // 0 means its block size.
  counts.block_bytes = fragment ? fragment : block;
  counts.block_bytes = std::min<uint64_t>(counts.block_bytes, UINT32_MAX);
  if (counts.block_bytes == 0) return {};
  counts.total_blocks = std::min<uint64_t>(raw.f_blocks, UINT64_MAX / counts.block_bytes);
  counts.avail_blocks = std::min<uint64_t>(raw.f_bavail, counts.total_blocks);
  counts.free_blocks = std::clamp<uint64_t>(raw.f_bfree, counts.avail_blocks, counts.total_blocks);
  return counts;
}

}  // namespace platform
