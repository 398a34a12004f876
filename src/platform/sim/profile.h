// A machine profile: the simulated PC described in TOML (docs/machines.md).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/input_script.h"
#include "platform/machine.h"

namespace platform {

struct DriveProfile {
  uint32_t sectors_per_cluster = 4;
  uint32_t bytes_per_sector = 512;
  uint64_t total_clusters = 20000;
  uint64_t avail_clusters = 5000;
  bool remote = false;
  bool free_space_fails = false;
  enum class Floppy { disk, empty, unreadable } floppy = Floppy::disk;
};

struct Profile {
  // [cpu]
  std::string cpu_flags = "486";  // 8086, 286, 386, 486, cpuid
  std::string fpu = "present";    // none, present, 287, 387
  std::string vendor = "GenuineIntel";
  uint32_t max_leaf = 1;
  uint32_t family = 5;
  uint16_t timer_ticks = 74;
  // [dos]
  uint8_t dos_major = 6, dos_minor = 22;
  uint8_t current_drive = 2;  // 0 = A
  std::string program_path = "C:\\KIV\\KIV.EXE";
  enum class Allocation { shortage, damaged, granted } allocation = Allocation::shortage;
  uint32_t largest_free_paragraphs = 40000;
  // [bios]
  uint32_t memory_kb = 640;
  uint8_t floppies = 1;
  uint16_t cmos_ext_kb = 15360;
  // [multiplex]
  uint8_t windows_4680_al = 0x80;
  uint8_t windows_1600_al = 0x00;
  uint16_t windows_1605_cx = 0;
  uint16_t cdrom_count = 0;
  uint16_t cdrom_first = 0;
  // [mouse]
  bool mouse = true;
  // [drives.X], index 1 = A
  std::map<int, DriveProfile> drives;
  // [clock]
  int64_t clock_start = 0;  // seconds since the epoch, read as local time
  // [graphics]
  GraphicsFailure graphics_fail = GraphicsFailure::none;
  bool ega = false;
  uint32_t call_us = 60;
  uint32_t pixel_ns = 40;
  // [files]: the files in the program's directory by name (KIV.CFG); when
  // not given, the files come from the working directory.
  bool files_given = false;
  std::map<std::string, std::string> files;
  // [[input]]
  std::vector<InputEvent> input;
};

// The default profile: a 486DX with DOS 6.22, one floppy drive A without a
// disk, drive C current, a mouse, no CD-ROM and no Windows.
Profile default_profile();

// Read a profile; on any problem, `error` holds one line naming the file, the
// key and the problem, and nothing is returned.
// Only a small regular file is read, checked before parsing (toml_text.h).
std::optional<Profile> load_profile(const std::string& path, std::string& error);
// The same from text already read; `name` stands for the file in errors.
std::optional<Profile> parse_profile(const std::string& text, const std::string& name,
                                     std::string& error);

}  // namespace platform
