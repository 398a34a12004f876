#include "harness/machine_profiles.h"

#include <filesystem>

namespace platform {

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

}  // namespace platform
