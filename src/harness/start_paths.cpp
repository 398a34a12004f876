#include "harness/start_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/posix/deadline_call.h"
#include "platform/whole_file.h"

namespace harness {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Where this machine's keyword file is looked for besides the working
// directory (host/config_file.cpp).
std::string config_directory() {
  std::string config_home = environment("XDG_CONFIG_HOME");
  if (!config_home.empty() && config_home[0] == '/') return config_home + "/kiv";
  std::string home = environment("HOME");
  return home.empty() ? "" : home + "/.config/kiv";
}

}  // namespace

std::vector<StartPlace> start_places(const HarnessOptions& options) {
  std::vector<StartPlace> places;
  // The host's drive list asks no file of these: it is the tool to find
  // the mount that hangs.
  const bool host_run = options.machine_file.empty();
  if (!(host_run && options.list_drives)) {
    char cwd[PATH_MAX];
    places.push_back({"the working directory", ::getcwd(cwd, sizeof cwd) ? cwd : "."});
  }
  if (host_run && !options.list_drives)
    places.push_back({"the configuration directory", config_directory()});
  places.push_back({"the machine profile", options.machine_file});
  for (const std::string& file : options.input_files) places.push_back({"the input file", file});
  if (!options.trace_file.empty())
    places.push_back({"the trace's directory", platform::directory_of_file(options.trace_file)});
  if (!options.snapshot_file.empty() && options.snapshot_file != "-")
    places.push_back(
        {"the snapshot's directory", platform::directory_of_file(options.snapshot_file)});
  return places;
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
    if (!answered)
      return "kiv: " + place.what + " " + place.path + " does not answer (waited " +
             std::to_string(limit.count() / 1000) + " s)";
  }
  return "";
}

}  // namespace harness
