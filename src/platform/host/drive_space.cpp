/*
 * Turns statvfs figures into a drive's space in blocks; the total is used plus available, which
 * leaves out blocks reserved for the superuser.
 */
#include "platform/host/drive_space.h"

namespace platform {

DriveSpace drive_space(const struct statvfs& stats) {
  DriveSpace space;
  // The fragment size is the unit of the counts; f_bsize stands in where it is 0.
  space.block_bytes = stats.f_frsize ? stats.f_frsize : stats.f_bsize;
  const uint64_t blocks = stats.f_blocks, free = stats.f_bfree;
  space.used_blocks = blocks > free ? blocks - free : 0;
  space.available_blocks = stats.f_bavail;
  space.total_blocks = space.used_blocks + space.available_blocks;
  return space;
}

}  // namespace platform
