#include "harness/machine_profiles.h"

#include <filesystem>

namespace harness {

std::string find_machine_profile(const std::string& name, const std::string& installed_dir) {
  std::error_code ignored;
  if (std::filesystem::is_regular_file(name, ignored)) return name;
  // A name with a folder in it (either separator on Windows) is a path.
  if (name.empty() || std::filesystem::path(name).has_parent_path() || installed_dir.empty())
    return name;
  for (const std::string& file : {name, name + ".toml"}) {
    std::filesystem::path candidate = std::filesystem::path(installed_dir) / file;
    if (std::filesystem::is_regular_file(candidate, ignored)) return candidate.string();
  }
  return name;
}

}  // namespace harness
