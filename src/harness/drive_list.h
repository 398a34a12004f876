// The drive list of `kiv --drives`: one row per drive letter of the machine
// (this host's filesystems or a simulated PC's drives), with the figures the
// drive screen would show for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace harness {

using platform::DriveDescription;

// One row of the list: the description and the drive screen's figures.
struct DriveRow {
  DriveDescription drive;
  bool usable = false;  // the drive check passed and DOS gave its free space
  // In bytes, as df counts them: size = used + reserved + available, the
  // reserved part being kept for the administrator.
  uint64_t size_bytes = 0, used_bytes = 0, reserved_bytes = 0, available_bytes = 0;
  int use_percent = 0;
  // The figures as the drive screen writes them, with their unit ("1234M").
  std::string size_text, used_text, reserved_text, available_text;
};

// Ask the machine for its drive letters, then for each drive's check and
// free space, and work out the figures as the drive screen does. A drive
// that does not answer costs the time limit once and is marked so.
std::vector<DriveRow> list_drives(platform::Machine& machine);

// The list as text (a header, then one line per drive) or as JSON.
std::string drive_list_text(const std::vector<DriveRow>& rows);
std::string drive_list_json(const std::vector<DriveRow>& rows);

}  // namespace harness
