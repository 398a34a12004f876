// The mount table: any text, read line by line as mountinfo, then given
// drive letters, and a path looked up on them.
#include "platform/linux/mount_table.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/linux/drive_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<platform::MountEntry> table;
  std::string path = "/";
  for (std::string line; std::getline(text, line);) {
    platform::MountEntry entry;
    if (!platform::parse_mount_line(line, entry)) continue;
    table.push_back(entry);
    path = entry.mount_point + "/x";
  }
  platform::DriveMap drives(table, static_cast<unsigned>(size % 3));
  (void)drives.drive_of_path(path);
  (void)drives.dos_path(path);
  return 0;
}
