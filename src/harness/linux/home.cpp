// The Linux host as this system's own machine.
#include "harness/home.h"

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "harness/linux/drive_argument.h"
#include "platform/host/host_machine.h"

namespace platform {
namespace {

// How long a path given as the drive may take to be found.
constexpr std::chrono::milliseconds kPathLimit{2000};

// Assumes the Machine was made by make_home_machine, which here always gives a HostMachine;
// casting any other kind would be undefined behaviour.
const HostMachine& host_of(const Machine& home) { return static_cast<const HostMachine&>(home); }

}  // namespace

std::unique_ptr<Machine> make_home_machine(bool mouse) {
  HostOptions options;
  options.mouse = mouse;
  return std::make_unique<HostMachine>(std::move(options));
}

std::optional<std::string> home_drive_argument(const Machine& home, const std::string& argument,
                                               std::string& error) {
  const char* user_home = std::getenv("HOME");
  // An unset HOME is passed on as an empty string.
  return host_drive_argument(argument, host_of(home).drive_map(), user_home ? user_home : "",
                             kPathLimit, error);
}

std::vector<DriveDescription> describe_home_drives(const Machine& home) {
  std::vector<DriveDescription> drives;
  for (const HostDrive& d : host_of(home).drive_map().drives()) {
    DriveDescription row;
    // Drive numbers count from 1 at A: 1 gives 'A' and 3 gives 'C', since '@' comes just before
    // 'A'.
    row.letter = static_cast<char>('@' + d.number);
    row.mount_point = d.mount_point;
    row.fs_type = d.fs_type;
    // Drives 1 and 2, A and B, are counted as floppies by their number alone.
    row.floppy = d.number <= 2;
    row.cdrom = d.kind == FsKind::cdrom;
    row.remote = d.kind == FsKind::remote;
    drives.push_back(row);
  }
  return drives;
}

std::string installed_profiles_dir() {
  char buffer[PATH_MAX];
  // readlink writes no terminating NUL, so the length it returns builds the string; a program at
  // /usr/local/bin/kiv gives /usr/local/share/kiv/machines, and a failed read gives an empty
  // string.
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  std::filesystem::path exe(std::string(buffer, static_cast<size_t>(n)));
  return (exe.parent_path().parent_path() / "share" / "kiv" / "machines").string();
}

}  // namespace platform
