#include "platform/linux/config_file.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

bool regular_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The file in `dir` whose name matches `name` in any case; the exact name
// wins, then the first match in byte order (the same choice every run).
std::string match_in(const std::string& dir, const std::string& name) {
  if (dir.empty()) return "";
  std::string exact = dir + "/" + name;
  if (regular_file(exact)) return exact;
  DIR* listing = ::opendir(dir.c_str());
  if (!listing) return "";
  std::vector<std::string> matches;
  while (const dirent* entry = ::readdir(listing)) {
    if (::strcasecmp(entry->d_name, name.c_str()) == 0) matches.emplace_back(entry->d_name);
  }
  ::closedir(listing);
  std::sort(matches.begin(), matches.end());
  for (const std::string& match : matches) {
    if (regular_file(dir + "/" + match)) return dir + "/" + match;
  }
  return "";
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string working_directory() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? buffer : ".";
}

}  // namespace

ConfigPlaces config_places_of_process() {
  return {working_directory(), environment("XDG_CONFIG_HOME"), environment("HOME")};
}

std::string find_config_file(const std::string& name, const ConfigPlaces& places) {
  // A relative XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
  std::string config_home = places.xdg_config_home;
  if (config_home.empty() || config_home[0] != '/')
    config_home = places.home.empty() ? "" : places.home + "/.config";
  for (const std::string& dir :
       {places.working_directory, config_home.empty() ? "" : config_home + "/kiv"}) {
    std::string found = match_in(dir, name);
    if (!found.empty()) return found;
  }
  return name;
}

}  // namespace platform
