// The drive letters of this host: C is the root filesystem, D onwards the
// other filesystems that hold files, ordered by mount point, each device once;
// A and B are the floppy drives where the machine has them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/linux/fs_kind.h"
#include "platform/linux/mount_table.h"

namespace platform {

struct HostDrive {
  uint8_t number = 0;       // 1 = A .. 26 = Z
  std::string mount_point;  // empty: a floppy drive with nothing mounted
  std::string fs_root;      // the directory of the filesystem mounted there
  std::string fs_type;
  std::string source;
  FsKind kind = FsKind::local;
  uint32_t mount_id = 0;  // the mount's id in the mount table; 0: none known
};

class DriveMap {
 public:
  DriveMap() = default;
  // `floppies`: floppy drives the machine has (0 to 2), given letters A and B.
  DriveMap(const std::vector<MountEntry>& table, unsigned floppies);

  // The drive of a number (1 = A), or nullptr when the letter is unused.
  const HostDrive* drive(uint8_t number) const;
  const std::vector<HostDrive>& drives() const { return drives_; }

  // The drive (1 = A) whose filesystem holds the absolute path `path`, found
  // by its mount point without touching the filesystem; 0 when the path lies
  // on a filesystem that is no drive (a tmpfs, say).
  uint8_t drive_of_path(const std::string& path) const;
  // `path` as a DOS path on its drive ("C:\usr\bin\kiv"), seen from the
  // drive's own mount point also when the path is reached through a repeat
  // (a bind mount) of its filesystem; the whole path on C when its
  // filesystem is no drive.
  std::string dos_path(const std::string& path) const;

 private:
  struct Place {
    std::string mount_point;
    std::string fs_root;
    uint8_t drive;  // 0: no drive
  };
  const Place* place_of(const std::string& path) const;
  std::vector<HostDrive> drives_;  // by number
  std::vector<Place> places_;      // every visible mount
};

}  // namespace platform
