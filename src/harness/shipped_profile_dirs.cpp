/*
 * Lists the shipped profile folders from the program's path via /proc/self/exe: share/kiv/machines
 * under its parent folder first, then machines beside the program; none on failure.
 */
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "harness/machine_profiles.h"

namespace harness {

namespace fs = std::filesystem;

std::vector<std::string> shipped_profile_dirs() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  fs::path exe_dir = fs::path(std::string(buffer, static_cast<size_t>(n))).parent_path();
  return {(exe_dir.parent_path() / "share" / "kiv" / "machines").string(),
          (exe_dir / "machines").string()};
}

}  // namespace harness
