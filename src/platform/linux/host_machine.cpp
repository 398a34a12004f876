#include "platform/linux/host_machine.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/host_files.h"
#include "platform/linux/config_file.h"
#include "platform/linux/drive_argument.h"
#include "platform/linux/floppy_drives.h"
#include "platform/linux/fs_counts.h"
#include "platform/linux/kernel_version.h"
#include "platform/linux/memory_facts.h"
#include "platform/pc_encoding.h"
#include "platform/plain_text.h"
#include "platform/session.h"

namespace platform {
namespace {

constexpr uint8_t kDriveC = 3;
constexpr uint16_t kNotEnoughMemory = 8;
constexpr uint8_t kTimeOut = 0x80;

std::string read_link(const std::string& path) {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  return std::string(buffer, static_cast<size_t>(n));
}

std::string working_directory() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

uint32_t clamp32(uint64_t value) {
  return static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX));
}

// The kernel is asked whether a drive is still mounted where its letter was
// given when the query is the system's own statvfs; a query of made-up
// filesystems has nothing to ask.
HostOptions with_mount_check(HostOptions options) {
  using Query = decltype(&::statvfs);  // noexcept, as the C library declares it
  const Query* query = options.query_filesystem.target<Query>();
  if (!options.still_mounted && query && *query == &::statvfs)
    options.still_mounted = mount_still_at;
  return options;
}

FsHelper& started(FsHelper& helper) {
  helper.start();
  return helper;
}

// The run's own helper answers the system's own calls; a query handed in
// (the tests' made-up filesystems) gets a helper of its own.
std::unique_ptr<FsHelper> helper_for(const HostOptions& options) {
  using Query = decltype(&::statvfs);
  using Check = bool (*)(const char*, uint32_t);
  const Query* query = options.query_filesystem.target<Query>();
  const Check* check = options.still_mounted.target<Check>();
  if (query && *query == &::statvfs && check && *check == &mount_still_at) return nullptr;
  return std::make_unique<FsHelper>([call = options.query_filesystem,
                                     mounted = options.still_mounted](const FsQuestion& question) {
    FsAnswer a;
    const char* path = question.place.path;
    a.result = call(path, &a.stats);
    // Unmounted since the letters were set: the figures are the parent's.
    if (a.result == 0 && mounted && !mounted(path, question.place.mount_id)) a.result = -1;
    return a;
  });
}

}  // namespace

HostMachine::HostMachine() : HostMachine(HostOptions{}) {}

HostMachine::HostMachine(HostOptions options)
    : options_(with_mount_check(std::move(options))),
      own_fs_calls_(helper_for(options_)),
      fs_calls_(started(own_fs_calls_ ? *own_fs_calls_ : host_filesystems())),
      floppies_(count_floppy_drives(options_.sys_block)),
      drives_(read_mount_table(options_.mountinfo), floppies_),
      sector_calls_(options_.answer_limit),
      version_(parse_kernel_release(running_kernel_release())) {
  // The current drive is the drive of the working directory; the program's
  // path is the executable's on its drive, so that with no drive asked for
  // the program shows its own drive first.
  std::string cwd =
      options_.working_directory.empty() ? working_directory() : options_.working_directory;
  uint8_t cwd_drive = drives_.drive_of_path(cwd);
  current_drive_ = static_cast<uint8_t>((cwd_drive ? cwd_drive : kDriveC) - 1);
  std::string exe = read_link(options_.exe_link);
  program_path_ = drives_.dos_path(exe.empty() ? "/kiv" : exe);
}

const HostDrive* HostMachine::drive_of(uint8_t number) const {
  if (number == 0) number = static_cast<uint8_t>(current_drive_ + 1);
  return drives_.drive(number);
}

void HostMachine::select_drive(uint8_t drive) {
  // As DOS does: a drive that does not exist leaves the current one.
  if (drives_.drive(static_cast<uint8_t>(drive + 1))) current_drive_ = drive;
}

bool HostMachine::query(const HostDrive& drive, struct statvfs& stats) {
  FsQuestion question;
  if (drive.mount_point.empty() || !question.place.set(drive.mount_point, drive.mount_id))
    return false;
  std::optional<FsAnswer> answer;
  auto surveyed = surveyed_.find(drive.number);
  if (surveyed != surveyed_.end() &&
      std::chrono::steady_clock::now() - surveyed_at_ < options_.drive_survey_keep)
    answer = surveyed->second;
  else
    answer = fs_calls_.ask(drive.mount_point, question, options_.answer_limit);
  if (!answer || answer->result != 0) return false;
  stats = answer->stats;
  return true;
}

void HostMachine::survey_drives() {
  std::vector<std::string> places;
  std::vector<FsQuestion> questions;
  std::vector<uint8_t> numbers;
  questions.reserve(drives_.drives().size());
  for (const HostDrive& drive : drives_.drives()) {
    FsQuestion question;
    if (drive.mount_point.empty() || !question.place.set(drive.mount_point, drive.mount_id))
      continue;
    places.push_back(drive.mount_point);
    questions.push_back(question);
    numbers.push_back(drive.number);
  }
  std::vector<std::optional<FsAnswer>> answers =
      fs_calls_.ask_in_turn(places, questions, options_.answer_limit);
  // A drive not answered is asked again, or given up at once while stuck.
  surveyed_.clear();
  for (size_t i = 0; i < answers.size(); ++i)
    if (answers[i]) surveyed_[numbers[i]] = *answers[i];
  surveyed_at_ = std::chrono::steady_clock::now();
}

bool HostMachine::not_answering(uint8_t number) const {
  const HostDrive* drive = drives_.drive(number);
  return drive && !drive->mount_point.empty() && fs_calls_.stuck(drive->mount_point);
}

pc::IoctlRemote HostMachine::ioctl_remote(uint8_t number) {
  const HostDrive* drive = drive_of(number);
  if (!drive) return {true, kErrorInvalidDrive};
  // A floppy drive is local whether or not a disk is in it; DOS does not
  // touch the disk to say so.
  if (drive->number <= 2) return {false, 0x0000};
  struct statvfs stats {};
  if (!query(*drive, stats)) return {true, kErrorInvalidDrive};
  return {false, static_cast<uint16_t>(drive->kind == FsKind::remote ? kRemoteDriveBit : 0)};
}

std::optional<DriveSpace> HostMachine::drive_space(uint8_t number) {
  const HostDrive* drive = drive_of(number);
  struct statvfs stats {};
  if (!drive || !query(*drive, stats)) return std::nullopt;
  // Nonsense from the filesystem (more available than total, sizes near
  // 2^64, a block size of 0) is made consistent first.
  return platform::drive_space(consistent_counts(stats));
}

pc::FreeSpace HostMachine::free_space(uint8_t number) {
  std::optional<DriveSpace> space = drive_space(number);
  if (!space || space->total_blocks == 0) return {kNoSuchDrive, 0, 0, 0};
  // One sector per cluster, the block as the sector: the counts are the
  // filesystem's own blocks, exact to the byte. The total is df's Size; the
  // reserved blocks are told apart, so that total - reserved - free is what
  // df calls used.
  return {1, space->available_blocks, clamp32(space->block_bytes), space->total_blocks,
          space->reserved_blocks};
}

MemInfo HostMachine::memory_now() const {
  auto now = std::chrono::steady_clock::now();
  if (!memory_ || now - memory_read_at_ >= options_.memory_facts_keep) {
    MemInfo info = read_meminfo(options_.meminfo).value_or(MemInfo{});
    memory_ = usable_memory(info, read_cgroup_memory(options_.proc_cgroup, options_.cgroup_root));
    memory_read_at_ = now;
  }
  return *memory_;
}

uint64_t HostMachine::total_memory_bytes() const { return memory_now().total_bytes; }

uint64_t HostMachine::available_memory_bytes() const { return memory_now().available_bytes; }

uint64_t HostMachine::resident_bytes() const {
  return read_resident_bytes(options_.status).value_or(0);
}

// The program's size and the largest block make the free memory the
// screen shows: together never more than the total, however odd the
// counts the system gives (a resident size above a container's meminfo).
uint64_t HostMachine::program_footprint() {
  return std::min(resident_bytes(), total_memory_bytes());
}

pc::Allocation HostMachine::allocate(uint32_t paragraphs) {
  // The host hands out no DOS memory: every request is refused with the
  // largest block there is, the memory still available, in paragraphs.
  (void)paragraphs;
  MemInfo memory = memory_now();
  uint64_t footprint = std::min(resident_bytes(), memory.total_bytes);
  uint64_t largest = std::min(memory.available_bytes, memory.total_bytes - footprint);
  return {true, kNotEnoughMemory, largest / 16};
}

bool HostMachine::mouse_installed() { return session().video().display() != nullptr; }

uint16_t HostMachine::equipment() { return equipment_word(floppies_); }

pc::DiskStatus HostMachine::read_boot_sector(uint8_t drive, uint8_t* buffer) {
  if (drive >= floppies_) return {true, kTimeOut};
  std::string device = "/dev/fd" + std::to_string(drive);
  auto answer = sector_calls_.run(device, [device] {
    SectorAnswer a;
    a.status = read_first_sector(device, a.sector);
    return a;
  });
  if (!answer) return {true, kTimeOut};
  if (answer->status != 0) return {true, answer->status};
  std::memcpy(buffer, answer->sector, sizeof answer->sector);
  return {false, 0x00};
}

pc::CdromCheck HostMachine::cdrom_check() {
  uint16_t count = 0, first = 0;
  for (const HostDrive& drive : drives_.drives()) {
    if (drive.kind != FsKind::cdrom) continue;
    if (count++ == 0) first = static_cast<uint16_t>(drive.number - 1);
  }
  return {count, first};
}

// The keyword file: in the current directory, its name in any case, then in
// the user's configuration directory.
std::optional<std::string> HostMachine::read_file(const char* name) {
  return read_host_file(find_config_file(name, config_places_of_process()).c_str());
}

std::string HostMachine::system_name() {
  utsname names{};
  if (uname(&names) != 0) return "";
  return ascii_text(names.sysname);
}

std::string HostMachine::mount_point(uint8_t number) {
  const HostDrive* drive = drive_of(number);
  return drive ? ascii_text(drive->mount_point) : "";
}

std::string HostMachine::fs_type(uint8_t number) {
  const HostDrive* drive = drive_of(number);
  return drive ? ascii_text(drive->fs_type) : "";
}

std::vector<DriveDescription> HostMachine::describe_drives() const {
  std::vector<DriveDescription> drives;
  for (const HostDrive& d : drives_.drives()) {
    DriveDescription row;
    row.letter = static_cast<char>('@' + d.number);
    row.mount_point = d.mount_point;
    row.fs_type = d.fs_type;
    row.floppy = d.number <= 2;
    row.cdrom = d.kind == FsKind::cdrom;
    row.remote = d.kind == FsKind::remote;
    drives.push_back(row);
  }
  return drives;
}

std::optional<std::string> HostMachine::drive_argument(const std::string& argument,
                                                       std::string& error) {
  const char* home = std::getenv("HOME");
  return host_drive_argument(argument, drives_, home ? home : "", options_.answer_limit, error);
}

}  // namespace platform
