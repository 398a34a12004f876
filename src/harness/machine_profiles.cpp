/*
 * Turns a --machine value into a profile path: a file or path stands as given, a bare name is
 * looked up in the shipped folders, and a bare name found nowhere yields a message naming the
 * shipped profiles by stem.
 */
#include "harness/machine_profiles.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace harness {
namespace {

namespace fs = std::filesystem;

// A name with a folder in it (either separator on Windows) is a path.
bool bare_name(const std::string& name) {
  // An empty name is not bare; "486dx" is, "machines/486dx" is not.
  return !name.empty() && !fs::path(name).has_parent_path();
}

}  // namespace

std::string find_machine_profile(const std::string& name, const std::vector<std::string>& dirs) {
  std::error_code ignored;
  // An existing file wins even over a shipped profile of the same name.
  if (fs::is_regular_file(name, ignored) || !bare_name(name)) return name;
  for (const std::string& dir : dirs) {
    // In each folder, in order, the exact name is tried before the name plus .toml.
    for (const std::string& file : {name, name + ".toml"}) {
      fs::path candidate = fs::path(dir) / file;
      if (fs::is_regular_file(candidate, ignored)) return candidate.string();
    }
  }
  return name;
}

std::string unknown_profile_problem(const std::string& name, const std::vector<std::string>& dirs) {
  std::error_code ignored;
  if (!bare_name(name) || fs::exists(fs::symlink_status(name, ignored)) ||
      find_machine_profile(name, dirs) != name)
    return "";
  std::set<std::string> shipped;
  for (const std::string& dir : dirs) {
    // An error ends only this folder's listing; it is cleared below so that the next folder is
    // still read.
    for (fs::directory_iterator entry(dir, ignored), end; !ignored && entry != end;
         entry.increment(ignored)) {
      if (entry->path().extension() == ".toml") shipped.insert(entry->path().stem().string());
    }
    ignored.clear();
  }
  std::string line = "no machine profile " + name + ": no such file";
  if (shipped.empty()) return line + ", and no profiles are shipped beside this program";
  std::string names;
  for (const std::string& shipped_name : shipped)
    names += (names.empty() ? "" : ", ") + shipped_name;
  return line + " nor shipped profile (" + names + ")";
}

}  // namespace harness
