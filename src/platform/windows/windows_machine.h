// Windows answering the PC services: its drive letters are the drives, its
// memory, version and processor the machine facts. docs/windows.md
// describes the whole mapping.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/thread_deadline.h"
#include "platform/x86/present_day_machine.h"

namespace platform {

// What Windows says a drive letter is.
enum class WindowsDriveKind { removable, fixed, remote, cdrom, ram_disk, unknown };

struct WindowsDrive {
  uint8_t number = 0;  // 1 = A
  WindowsDriveKind kind = WindowsDriveKind::unknown;
  std::string root;  // "C:\"
};

// A drive's space in bytes as GetDiskFreeSpaceExW gives it.
struct WindowsSpace {
  bool ok = false;
  uint64_t total = 0;           // the size the caller may use
  uint64_t free_to_caller = 0;  // within the caller's quota
  uint64_t free_in_total = 0;   // including what a quota or reserve holds back
};

// A drive's volume name and file system (GetVolumeInformationW).
struct WindowsVolume {
  bool ok = false;
  char label[64] = {};
  char file_system[32] = {};
};

class WindowsMachine : public PresentDayMachine {
 public:
  explicit WindowsMachine(std::chrono::milliseconds answer_limit = std::chrono::milliseconds(2000));

  const std::vector<WindowsDrive>& drives() const { return drives_; }
  const WindowsDrive* drive(uint8_t number) const;
  // The volume of a drive, asked once; nothing when it does not answer.
  std::optional<WindowsVolume> volume(uint8_t number);

  uint8_t current_drive() override { return current_drive_; }
  void select_drive(uint8_t drive) override;
  pc::DosVersion dos_version() override { return version_; }
  pc::FreeSpace free_space(uint8_t drive) override;
  pc::IoctlRemote ioctl_remote(uint8_t drive) override;
  pc::Allocation allocate(uint32_t paragraphs) override;
  std::string program_path() override { return program_path_; }
  std::optional<std::string> read_file(const char* name) override;
  uint16_t equipment() override;
  pc::DiskStatus read_boot_sector(uint8_t drive, uint8_t* buffer) override;
  pc::CdromCheck cdrom_check() override;
  // A mouse driver is there when the picture is shown in the window.
  bool mouse_installed() override;
  uint64_t program_footprint() override;
  std::string system_name() override;
  uint64_t system_memory_bytes() override;
  std::string mount_point(uint8_t drive) override;
  std::string fs_type(uint8_t drive) override;
  std::vector<DriveDescription> describe_drives() const override;
  bool not_answering(uint8_t number) const override;
  // A letter, "D:", or a path, whose full path names its drive.
  std::optional<std::string> drive_argument(const std::string& argument,
                                            std::string& error) override;

 private:
  const WindowsDrive* drive_of(uint8_t number) const;
  std::optional<WindowsSpace> space(const WindowsDrive& drive);

  std::vector<WindowsDrive> drives_;
  ThreadDeadline<WindowsSpace> space_calls_;
  ThreadDeadline<WindowsVolume> volume_calls_;
  uint8_t current_drive_ = 2;  // 0 = A
  pc::DosVersion version_{};
  std::string program_path_;
};

}  // namespace platform
