#include <windows.h>

#include <filesystem>

#include "harness/machine_profiles.h"

namespace harness {

// Unpacked from the zip, the profiles are in machines\ beside kiv.exe.
std::vector<std::string> shipped_profile_dirs() {
  wchar_t buffer[MAX_PATH * 4];
  DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
  if (n == 0 || n >= MAX_PATH * 4) return {};
  std::filesystem::path exe(std::wstring(buffer, n));
  return {(exe.parent_path() / "machines").string()};
}

}  // namespace harness
