// The mounted filesystems of this process, read from a mountinfo file
// (/proc/self/mountinfo on a running system, a fixture in the tests).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One line of mountinfo.
struct MountEntry {
  uint32_t id = 0;
  uint32_t parent_id = 0;
  std::string device;       // "major:minor"
  std::string root;         // the directory of the filesystem that is mounted
  std::string mount_point;  // where it is mounted, escapes undone
  std::string fs_type;      // "ext4", "nfs4", "fuse.sshfs", ...
  std::string source;       // "/dev/sda1", "server:/export", ...
};

// Read a mountinfo file; lines that do not parse are left out. An unreadable
// file gives an empty table.
std::vector<MountEntry> read_mount_table(const std::string& path);

// Parse one mountinfo line; false when it is malformed.
bool parse_mount_line(const std::string& line, MountEntry& entry);

// Whether the mount with id `mount_id` (mountinfo's first field) is the one
// that `path` is on now: after a lazy unmount the place shows its parent's
// directory. True where the kernel cannot tell (before Linux 5.8). Makes
// one direct call (direct_calls.h) and nothing else, so that a helper
// sharing its owner's memory may ask it.
bool mount_still_at(const char* path, uint32_t mount_id);

// Undo the octal escapes the kernel writes for blanks, tabs, line feeds and
// backslashes in paths ("\040" for a blank).
std::string unescape_mount_field(const std::string& field);

}  // namespace platform
