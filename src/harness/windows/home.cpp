// Windows as this system's own machine.
#include "harness/home.h"

#include <windows.h>

#include "platform/windows/wide_text.h"
#include "platform/windows/windows_machine.h"

namespace platform {
namespace {

const WindowsMachine& windows_of(const Machine& home) {
  return static_cast<const WindowsMachine&>(home);
}

}  // namespace

std::unique_ptr<Machine> make_home_machine(bool mouse) {
  return std::make_unique<WindowsMachine>(mouse);
}

std::optional<std::string> home_drive_argument(const Machine& home, const std::string& argument,
                                               std::string& error) {
  // "D", "D:" or a path on the drive ("D:\data", "d:"), else a path
  // relative to the working directory, whose full form names its drive.
  std::string letter;
  if (argument.size() == 1 || (argument.size() >= 2 && argument[1] == ':')) {
    letter = argument.substr(0, 1);
  } else {
    wchar_t full[MAX_PATH * 4];
    DWORD n = GetFullPathNameW(wide_text(argument).c_str(), MAX_PATH * 4, full, nullptr);
    if (n >= 2 && n < MAX_PATH * 4 && full[1] == L':')
      letter = std::string(1, static_cast<char>(full[0]));
  }
  char c = letter.empty() ? '\0' : letter[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z' && windows_of(home).drive(static_cast<uint8_t>(c - 'A' + 1)))
    return std::string(1, c);
  error = "no drive " + argument;
  return std::nullopt;
}

std::vector<DriveDescription> describe_home_drives(const Machine& home) {
  auto& windows = const_cast<WindowsMachine&>(windows_of(home));
  std::vector<DriveDescription> drives;
  for (const WindowsDrive& d : windows.drives()) {
    DriveDescription row;
    row.letter = static_cast<char>('@' + d.number);
    row.mount_point = d.root;
    row.fs_type = windows.fs_type(d.number);
    row.floppy = d.number <= 2;
    row.cdrom = d.kind == WindowsDriveKind::cdrom;
    row.remote = d.kind == WindowsDriveKind::remote;
    drives.push_back(row);
  }
  return drives;
}

std::string installed_profiles_dir() {
  // Unpacked from the zip: the profiles are in machines\ beside kiv.exe.
  wchar_t buffer[MAX_PATH * 4];
  DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
  std::string exe = n ? utf8_text(std::wstring(buffer, n)) : "";
  size_t slash = exe.find_last_of("\\/");
  return slash == std::string::npos ? "" : exe.substr(0, slash + 1) + "machines";
}

}  // namespace platform
