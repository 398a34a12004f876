/*
 * Finds the installed profiles folder from this program's own path, read through /proc/self/exe:
 * two folders up, then share/kiv/machines.
 */
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "harness/machine_profiles.h"

namespace harness {

std::string installed_profiles_dir() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  std::filesystem::path exe(std::string(buffer, static_cast<size_t>(n)));
  return (exe.parent_path().parent_path() / "share" / "kiv" / "machines").string();
}

}  // namespace harness
