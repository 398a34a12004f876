#include "harness/machine_profiles.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

namespace harness {

std::string installed_profiles_dir() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  std::filesystem::path exe(std::string(buffer, static_cast<size_t>(n)));
  return (exe.parent_path().parent_path() / "share" / "kiv" / "machines").string();
}

std::string find_machine_profile(const std::string& name, const std::string& installed_dir) {
  std::error_code ignored;
  if (std::filesystem::is_regular_file(name, ignored)) return name;
  if (name.empty() || name.find('/') != std::string::npos || installed_dir.empty()) return name;
  for (const std::string& file : {name, name + ".toml"}) {
    std::filesystem::path candidate = std::filesystem::path(installed_dir) / file;
    if (std::filesystem::is_regular_file(candidate, ignored)) return candidate.string();
  }
  return name;
}

}  // namespace harness
