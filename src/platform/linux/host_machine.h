// This Linux machine answering the PC services: its mounted filesystems are
// the drives, its memory, kernel and processor the machine facts. Nothing
// on it answers for Windows or CD-ROM extensions; the mouse is there when
// the picture is shown where a pointer can reach it. docs/host.md describes
// the whole mapping.
#pragma once

#include <sys/statvfs.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "platform/linux/drive_map.h"
#include "platform/linux/drive_space.h"
#include "platform/linux/memory_facts.h"
#include "platform/machine.h"
#include "platform/posix/deadline_call.h"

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
  // The filesystem query behind the drive check and the free space.
  std::function<int(const char* path, struct statvfs* out)> query_filesystem = ::statvfs;
};

class HostMachine : public Machine {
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
  void release(uint16_t segment) override { (void)segment; }
  std::string program_path() override { return program_path_; }
  std::optional<std::string> read_file(const char* name) override;
  uint16_t equipment() override;
  uint32_t memory_kb() override;
  pc::DiskStatus read_boot_sector(uint8_t drive, uint8_t* buffer) override;
  pc::CdromCheck cdrom_check() override;
  uint8_t windows_real_check() override { return 0x80; }
  uint16_t windows_enhanced_check() override { return 0x0000; }
  uint16_t windows_startup(uint16_t dx, uint16_t di) override;
  void windows_exit(uint16_t cx) override { (void)cx; }
  // A mouse driver is there when the picture is shown somewhere whose
  // pointer can reach it (a window or a terminal), not on a headless run.
  bool mouse_installed() override;
  uint8_t cmos(uint8_t index) override;
  uint32_t extended_memory_kb() override;
  uint64_t program_footprint() override { return resident_bytes(); }
  uint16_t timer_idiv() override;
  uint16_t timer_bsf() override;
  uint64_t clock_hz() override;
  uint16_t flags16_write_read(uint16_t value) override;
  uint32_t flags32_read() override;
  uint32_t flags32_write_read(uint32_t value) override;
  pc::CpuidResult cpuid(uint32_t leaf) override;
  void fpu_init() override;
  uint16_t fpu_status(uint16_t scratch) override;
  uint16_t fpu_control(uint16_t scratch) override;
  uint16_t fpu_infinity_compare() override;
  pc::LocalTime local_time(const Clock& clock) override;
  std::string system_name() override;
  std::string processor_brand() override;
  uint64_t system_memory_bytes() override { return total_memory_bytes(); }
  std::string mount_point(uint8_t drive) override;
  std::string fs_type(uint8_t drive) override;
  // "KIV - D: /srv/data (ext4)".
  std::string title(const std::string& text) override;

  std::vector<DriveDescription> describe_drives() const override;
  // A letter of a drive in use, or a path (/, ., ~) standing for the drive
  // that holds it; $HOME stands for a lone ~.
  std::optional<std::string> drive_argument(const std::string& argument,
                                            std::string& error) override;

 private:
  struct FsAnswer {
    int result = -1;
    struct statvfs stats {};
  };
  struct SectorAnswer {
    uint8_t status = 0x80;
    uint8_t sector[512] = {};
  };
  // The drive of a DOS drive number (0: the current drive), or nullptr.
  const HostDrive* drive_of(uint8_t number) const;
  // Ask the drive's filesystem for its figures, giving up after the limit.
  bool query(const HostDrive& drive, struct statvfs& stats);
  // Total and available memory, within the control group's limit.
  // The memory of this machine or of the cgroup the program runs in, read now.
  MemInfo memory_now() const;
  uint64_t total_memory_bytes() const;
  uint64_t available_memory_bytes() const;

  HostOptions options_;
  unsigned floppies_ = 0;
  DriveMap drives_;
  DeadlineCall<FsAnswer> fs_calls_;
  DeadlineCall<SectorAnswer> sector_calls_;
  uint8_t current_drive_ = 2;  // 0 = A
  pc::DosVersion version_{};
  std::string program_path_;
  std::time_t start_time_ = 0;
};

}  // namespace platform
