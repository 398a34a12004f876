/*
 * Resolves a machine profile name to a file: an existing path is kept as given, and a bare name is
 * looked up in the machines folder beside the executable, first as is, then with .toml added.
 */
#include "harness/machine_profiles.h"

#include <windows.h>

#include <filesystem>

namespace harness {

// Unpacked from the zip, the profiles are in machines\ beside kiv.exe.
std::string installed_profiles_dir() {
  wchar_t buffer[MAX_PATH * 4];
  DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
  // Zero is failure and a full buffer means a cut-off path; both give an empty folder, which
  // find_machine_profile never searches.
  if (n == 0 || n >= MAX_PATH * 4) return "";
  std::filesystem::path exe(std::wstring(buffer, n));
  return (exe.parent_path() / "machines").string();
}

std::string find_machine_profile(const std::string& name, const std::string& installed_dir) {
  std::error_code ignored;
  if (std::filesystem::is_regular_file(name, ignored)) return name;
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || installed_dir.empty())
    return name;
  for (const std::string& file : {name, name + ".toml"}) {
    std::filesystem::path candidate = std::filesystem::path(installed_dir) / file;
    if (std::filesystem::is_regular_file(candidate, ignored)) return candidate.string();
  }
  // A name found nowhere comes back unchanged.
  return name;
}

}  // namespace harness
