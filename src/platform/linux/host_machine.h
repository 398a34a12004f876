// This Linux machine answering the PC services: its mounted filesystems are
// the drives, its memory, kernel and processor the machine facts. Nothing
// on it answers for Windows or CD-ROM extensions; the mouse is there when
// the picture is shown where a pointer can reach it. docs/host.md describes
// the whole mapping.
#pragma once

#include <sys/statvfs.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/linux/drive_map.h"
#include "platform/linux/drive_space.h"
#include "platform/linux/host_filesystems.h"
#include "platform/linux/memory_facts.h"
#include "platform/posix/deadline_call.h"
#include "platform/x86/present_day_machine.h"

namespace platform {

// Where the host reads its facts; the defaults are the running system's, the
// tests hand in fixtures and a slow filesystem query.
struct HostOptions {
  std::string mountinfo = "/proc/self/mountinfo";
  std::string meminfo = "/proc/meminfo";
  std::string status = "/proc/self/status";
  std::string proc_cgroup = "/proc/self/cgroup";
  std::string cgroup_root = "/sys/fs/cgroup";
  std::string sys_block = "/sys/block";
  std::string exe_link = "/proc/self/exe";
  // The directory whose drive is current at start; empty: the working one.
  std::string working_directory;
  // How long a drive may take to answer before it counts as unusable.
  std::chrono::milliseconds answer_limit{2000};
  // Memory facts read once answer every question asked within this time:
  // the start and the first drive screen ask six times within a few
  // milliseconds, and each later pass asks again.
  std::chrono::milliseconds memory_facts_keep{250};
  // A survey of all drives (for the drive list) answers each drive's check
  // and free space asked within this time.
  std::chrono::milliseconds drive_survey_keep{1000};
  // The filesystem query behind the drive check and the free space.
  std::function<int(const char* path, struct statvfs* out)> query_filesystem = ::statvfs;
  // Whether the mount of that id is still the one at `path`: a drive
  // unmounted meanwhile (umount -l) leaves its parent's directory there.
  // Empty: the kernel is asked (mount_still_at) when the query above is the
  // system's own statvfs; a query of made-up filesystems has nothing to ask.
  std::function<bool(const char* path, uint32_t mount_id)> still_mounted;
};

class HostMachine : public PresentDayMachine {
 public:
  HostMachine();
  explicit HostMachine(HostOptions options);

  // The drive letters, fixed when the machine was made (as DOS fixes them
  // when it starts).
  const DriveMap& drive_map() const { return drives_; }
  // The program's resident size in bytes (0 when it cannot be read).
  uint64_t resident_bytes() const;
  // True when the drive's filesystem did not answer within the time limit
  // and has not answered since.
  bool not_answering(uint8_t number) const override;
  // The space of a drive (1 = A) as its users see it; nothing for a letter
  // not in use, a floppy drive with nothing mounted, or a filesystem that
  // fails or does not answer in time. The free-space service answers from it.
  std::optional<DriveSpace> drive_space(uint8_t number);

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
  // A mouse driver is there when the picture is shown somewhere whose
  // pointer can reach it (a window or a terminal), not on a headless run.
  bool mouse_installed() override;
  uint64_t program_footprint() override;
  std::string system_name() override;
  uint64_t system_memory_bytes() override { return total_memory_bytes(); }
  std::string mount_point(uint8_t drive) override;
  std::string fs_type(uint8_t drive) override;

  std::vector<DriveDescription> describe_drives() const override;
  // Every drive's filesystem asked at once, of one helper: the answers
  // serve the questions of the next `drive_survey_keep`.
  void survey_drives() override;
  // A letter of a drive in use, or a path (/, ., ~) standing for the drive
  // that holds it; $HOME stands for a lone ~.
  std::optional<std::string> drive_argument(const std::string& argument,
                                            std::string& error) override;

 private:
  struct SectorAnswer {
    uint8_t status = 0x80;
    uint8_t sector[512] = {};
  };
  // The drive of a DOS drive number (0: the current drive), or nullptr.
  const HostDrive* drive_of(uint8_t number) const;
  // Ask the drive's filesystem for its figures, giving up after the limit.
  bool query(const HostDrive& drive, struct statvfs& stats);
  // Total and available memory of this machine or of the cgroup the
  // program runs in, within the group's limit: read afresh once the last
  // reading is older than memory_facts_keep.
  MemInfo memory_now() const;
  uint64_t total_memory_bytes() const;
  uint64_t available_memory_bytes() const;

  HostOptions options_;
  // One helper process answers every drive's questions: the run's own for
  // the system's statvfs, else one for the query handed in. It is started
  // first, so that it gets going while the mount table is read.
  std::unique_ptr<FsHelper> own_fs_calls_;
  FsHelper& fs_calls_;
  unsigned floppies_ = 0;
  DriveMap drives_;
  DeadlineCall<SectorAnswer> sector_calls_;
  uint8_t current_drive_ = 2;  // 0 = A
  pc::DosVersion version_{};
  std::string program_path_;
  // The last survey's answers by drive number, and when it ended.
  std::map<uint8_t, FsAnswer> surveyed_;
  std::chrono::steady_clock::time_point surveyed_at_;
  mutable std::optional<MemInfo> memory_;
  mutable std::chrono::steady_clock::time_point memory_read_at_;
};

}  // namespace platform
