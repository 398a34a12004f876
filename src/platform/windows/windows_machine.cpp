#include "platform/windows/windows_machine.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "platform/host_files.h"
#include "platform/plain_text.h"
#include "platform/session.h"
#include "platform/windows/system_version.h"
#include "platform/windows/wide_text.h"

namespace platform {
namespace {

constexpr uint8_t kDriveC = 3;
constexpr uint16_t kRemoteBit = 0x1000;
constexpr uint16_t kInvalidDrive = 0x000F;
constexpr uint32_t kInvalidSpace = 0xFFFF;
constexpr uint16_t kNotEnoughMemory = 8;
constexpr uint8_t kTimeOut = 0x80;
// The largest unit the three byte counts are counted in.
constexpr uint64_t kLargestBlock = 65536;

uint32_t clamp32(uint64_t value) {
  return static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX));
}

WindowsDriveKind kind_of(UINT type) {
  switch (type) {
    case DRIVE_REMOVABLE:
      return WindowsDriveKind::removable;
    case DRIVE_FIXED:
      return WindowsDriveKind::fixed;
    case DRIVE_REMOTE:
      return WindowsDriveKind::remote;
    case DRIVE_CDROM:
      return WindowsDriveKind::cdrom;
    case DRIVE_RAMDISK:
      return WindowsDriveKind::ram_disk;
    default:
      return WindowsDriveKind::unknown;
  }
}

std::vector<WindowsDrive> read_drive_letters() {
  std::vector<WindowsDrive> drives;
  DWORD letters = GetLogicalDrives();
  for (uint8_t i = 0; i < 26; ++i) {
    if (!(letters & (1u << i))) continue;
    WindowsDrive drive;
    drive.number = static_cast<uint8_t>(i + 1);
    drive.root = std::string(1, static_cast<char>('A' + i)) + ":\\";
    drive.kind = kind_of(GetDriveTypeW(wide_text(drive.root).c_str()));
    // A letter Windows cannot place (no root there) is not a drive.
    if (GetDriveTypeW(wide_text(drive.root).c_str()) == DRIVE_NO_ROOT_DIR) continue;
    drives.push_back(drive);
  }
  return drives;
}

std::string module_path() {
  wchar_t buffer[MAX_PATH * 4];
  DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
  return n ? utf8_text(std::wstring(buffer, n)) : "C:\\KIV.EXE";
}

std::string working_directory() {
  wchar_t buffer[MAX_PATH * 4];
  DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(std::size(buffer)), buffer);
  return n ? utf8_text(std::wstring(buffer, n)) : "";
}

uint8_t drive_number_of_path(const std::string& path) {
  if (path.size() < 2 || path[1] != ':') return 0;
  char letter = path[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return letter >= 'A' && letter <= 'Z' ? static_cast<uint8_t>(letter - 'A' + 1) : 0;
}

MEMORYSTATUSEX memory_status() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatusEx(&status);
  return status;
}

// The folder of a path ("C:\kiv\kiv.exe" gives "C:\kiv\").
std::string folder_of(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string environment(const wchar_t* name) {
  wchar_t buffer[MAX_PATH * 4];
  DWORD n = GetEnvironmentVariableW(name, buffer, static_cast<DWORD>(std::size(buffer)));
  return n && n < std::size(buffer) ? utf8_text(std::wstring(buffer, n)) : "";
}

}  // namespace

WindowsMachine::WindowsMachine(std::chrono::milliseconds answer_limit)
    : drives_(read_drive_letters()),
      space_calls_(answer_limit),
      volume_calls_(answer_limit),
      version_(windows_version()),
      program_path_(module_path()) {
  // The current drive is the drive of the working directory.
  uint8_t cwd_drive = drive_number_of_path(working_directory());
  current_drive_ =
      static_cast<uint8_t>(((cwd_drive && drive(cwd_drive)) ? cwd_drive : kDriveC) - 1);
}

const WindowsDrive* WindowsMachine::drive(uint8_t number) const {
  for (const WindowsDrive& d : drives_)
    if (d.number == number) return &d;
  return nullptr;
}

const WindowsDrive* WindowsMachine::drive_of(uint8_t number) const {
  if (number == 0) number = static_cast<uint8_t>(current_drive_ + 1);
  return drive(number);
}

void WindowsMachine::select_drive(uint8_t number) {
  // As DOS does: a drive that does not exist leaves the current one.
  if (drive(static_cast<uint8_t>(number + 1))) current_drive_ = number;
}

std::optional<WindowsSpace> WindowsMachine::space(const WindowsDrive& drive) {
  std::wstring root = wide_text(drive.root);
  auto answer = space_calls_.run(drive.root, [root] {
    // No "insert a disk" box for an empty drive: the call just fails.
    UINT old_mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    WindowsSpace s;
    ULARGE_INTEGER caller{}, total{}, free_total{};
    s.ok = GetDiskFreeSpaceExW(root.c_str(), &caller, &total, &free_total) != 0;
    SetErrorMode(old_mode);
    s.total = total.QuadPart;
    s.free_to_caller = caller.QuadPart;
    s.free_in_total = free_total.QuadPart;
    return s;
  });
  if (!answer || !answer->ok) return std::nullopt;
  return answer;
}

std::optional<WindowsVolume> WindowsMachine::volume(uint8_t number) {
  const WindowsDrive* d = drive_of(number);
  if (!d) return std::nullopt;
  std::wstring root = wide_text(d->root);
  auto answer = volume_calls_.run(d->root, [root] {
    UINT old_mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    WindowsVolume v;
    wchar_t label[MAX_PATH + 1] = {}, file_system[MAX_PATH + 1] = {};
    v.ok = GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr,
                                 file_system, MAX_PATH + 1) != 0;
    SetErrorMode(old_mode);
    std::string l = utf8_text(label), f = utf8_text(file_system);
    l.copy(v.label, sizeof v.label - 1);
    f.copy(v.file_system, sizeof v.file_system - 1);
    return v;
  });
  if (!answer || !answer->ok) return std::nullopt;
  return answer;
}

bool WindowsMachine::mouse_installed() { return session().video().display() != nullptr; }

std::vector<DriveDescription> WindowsMachine::describe_drives() const {
  // The file system is asked for here, with its time limit, as the list
  // shows it.
  auto& self = const_cast<WindowsMachine&>(*this);
  std::vector<DriveDescription> rows;
  for (const WindowsDrive& d : drives_) {
    DriveDescription row;
    row.letter = static_cast<char>('@' + d.number);
    row.mount_point = d.root;
    row.fs_type = self.fs_type(d.number);
    row.floppy = d.number <= 2;
    row.cdrom = d.kind == WindowsDriveKind::cdrom;
    row.remote = d.kind == WindowsDriveKind::remote;
    rows.push_back(row);
  }
  return rows;
}

std::optional<std::string> WindowsMachine::drive_argument(const std::string& argument,
                                                          std::string& error) {
  // "D", "D:" or a path on the drive ("D:\data"), else a path relative to
  // the working directory, whose full form names its drive.
  uint8_t number =
      argument.size() == 1 ? drive_number_of_path(argument + ":") : drive_number_of_path(argument);
  if (!number) {
    wchar_t full[MAX_PATH * 4];
    DWORD n = GetFullPathNameW(wide_text(argument).c_str(), MAX_PATH * 4, full, nullptr);
    if (n > 0 && n < MAX_PATH * 4) number = drive_number_of_path(utf8_text(std::wstring(full, n)));
  }
  if (number && drive(number)) return std::string(1, static_cast<char>('@' + number));
  error = "no drive " + argument;
  return std::nullopt;
}

bool WindowsMachine::not_answering(uint8_t number) const {
  const WindowsDrive* d = drive(number);
  return d && (space_calls_.stuck(d->root) || volume_calls_.stuck(d->root));
}

pc::IoctlRemote WindowsMachine::ioctl_remote(uint8_t number) {
  const WindowsDrive* d = drive_of(number);
  if (!d) return {true, kInvalidDrive};
  // A floppy drive is local whether or not a disk is in it.
  if (d->number <= 2) return {false, 0x0000};
  if (!space(*d)) return {true, kInvalidDrive};
  return {false, static_cast<uint16_t>(d->kind == WindowsDriveKind::remote ? kRemoteBit : 0)};
}

pc::FreeSpace WindowsMachine::free_space(uint8_t number) {
  const WindowsDrive* d = drive_of(number);
  std::optional<WindowsSpace> s = d ? space(*d) : std::nullopt;
  if (!s || s->total == 0) return {kInvalidSpace, 0, 0, 0};
  // As on Linux: what a quota or reserve holds back is neither used nor
  // free to this user, so the total is used + free to the caller. The unit
  // is the largest power of two up to 64K that counts all three exactly.
  uint64_t free_in_total = std::clamp(s->free_in_total, s->free_to_caller, s->total);
  uint64_t used = s->total - free_in_total;
  uint64_t block = kLargestBlock;
  while (block > 1 && ((used | s->free_to_caller) % block) != 0) block /= 2;
  return {1, s->free_to_caller / block, clamp32(block), (used + s->free_to_caller) / block};
}

pc::Allocation WindowsMachine::allocate(uint32_t paragraphs) {
  // No DOS memory is handed out: every request is refused with the largest
  // block there is, the memory still available, in paragraphs.
  (void)paragraphs;
  return {true, kNotEnoughMemory, memory_status().ullAvailPhys / 16};
}

uint16_t WindowsMachine::equipment() {
  unsigned floppies = 0;
  for (const WindowsDrive& d : drives_)
    if (d.number <= 2 && d.kind == WindowsDriveKind::removable) ++floppies;
  if (floppies == 0) return 0x0000;
  return static_cast<uint16_t>(0x0001 | (floppies - 1) << 6);
}

uint64_t WindowsMachine::system_memory_bytes() { return memory_status().ullTotalPhys; }

uint64_t WindowsMachine::program_footprint() { return process_working_set(); }

pc::DiskStatus WindowsMachine::read_boot_sector(uint8_t drive_index, uint8_t* buffer) {
  // Windows gives a program no raw sectors; a floppy drive whose volume
  // answers has a disk in it, and its boot sector is read as a file system
  // would have it: only the presence matters here.
  (void)buffer;
  const WindowsDrive* d = drive(static_cast<uint8_t>(drive_index + 1));
  if (!d || d->kind != WindowsDriveKind::removable) return {true, kTimeOut};
  return volume(d->number) ? pc::DiskStatus{false, 0x00} : pc::DiskStatus{true, kTimeOut};
}

pc::CdromCheck WindowsMachine::cdrom_check() {
  uint16_t count = 0, first = 0;
  for (const WindowsDrive& d : drives_) {
    if (d.kind != WindowsDriveKind::cdrom) continue;
    if (count++ == 0) first = static_cast<uint16_t>(d.number - 1);
  }
  return {count, first};
}

// The keyword file: beside the program, then in the user's %APPDATA%\kiv.
std::optional<std::string> WindowsMachine::read_file(const char* name) {
  for (const std::string& folder :
       {folder_of(program_path_), environment(L"APPDATA") + "\\kiv\\"}) {
    if (folder.empty() || folder[0] == '\\') continue;
    if (auto text = read_host_file((folder + name).c_str())) return text;
  }
  return std::nullopt;
}

std::string WindowsMachine::system_name() { return ascii_text(windows_system_name()); }

std::string WindowsMachine::mount_point(uint8_t number) {
  const WindowsDrive* d = drive_of(number);
  return d ? d->root : "";
}

std::string WindowsMachine::fs_type(uint8_t number) {
  std::optional<WindowsVolume> v = volume(number);
  return v ? ascii_text(v->file_system) : "";
}

}  // namespace platform
