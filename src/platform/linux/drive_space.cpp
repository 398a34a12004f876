/*
 * Splits consistent counts into used, reserved and available blocks; because available <= free <=
 * total, neither difference can wrap below zero.
 */
#include "platform/linux/drive_space.h"

namespace platform {

DriveSpace drive_space(const FsCounts& counts) {
  DriveSpace space;
  space.block_bytes = counts.block_bytes;
  space.used_blocks = counts.total_blocks - counts.free_blocks;
  space.reserved_blocks = counts.free_blocks - counts.avail_blocks;
  space.available_blocks = counts.avail_blocks;
  space.total_blocks = counts.total_blocks;
  return space;
}

}  // namespace platform
