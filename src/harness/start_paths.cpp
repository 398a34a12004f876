#include "harness/start_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/posix/deadline_call.h"

namespace harness {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string working_directory() {
  char cwd[PATH_MAX];
  return ::getcwd(cwd, sizeof cwd) ? cwd : ".";
}

// Where this machine's keyword file is looked for besides the working
// directory (host/config_file.cpp).
std::string configuration_directory() {
  std::string config_home = environment("XDG_CONFIG_HOME");
  if (!config_home.empty() && config_home[0] == '/') return config_home + "/kiv";
  std::string home = environment("HOME");
  return home.empty() ? "" : home + "/.config/kiv";
}

std::string unanswering_place(const std::vector<StartPlace>& places,
                              std::chrono::milliseconds limit) {
  platform::DeadlineCall<bool> call(limit);
  for (const StartPlace& place : places) {
    if (place.path.empty()) continue;
    std::string path = place.path;
    auto answered = call.run(path, [path] {
      struct stat info {};
      ::stat(path.c_str(), &info);  // missing or not: it answered
      return true;
    });
    if (!answered) return unanswered_line(place, limit);
  }
  return "";
}

}  // namespace harness
