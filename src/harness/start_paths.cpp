#include "harness/start_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/linux/host_filesystems.h"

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
  // The run's filesystem helper is asked every place at once and answers
  // them in turn; the drives are asked of it later.
  std::vector<std::string> paths;
  std::vector<platform::FsQuestion> questions;
  std::vector<const StartPlace*> asked;
  questions.reserve(places.size());
  for (const StartPlace& place : places) {
    platform::FsQuestion question;
    question.kind = platform::FsQuestion::Kind::reach;
    // A path too long to ask touches no filesystem.
    if (place.path.empty() || !question.place.set(place.path)) continue;
    paths.push_back(place.path);
    questions.push_back(question);
    asked.push_back(&place);
  }
  std::vector<std::optional<platform::FsAnswer>> answered =
      platform::host_filesystems().ask_in_turn(paths, questions, limit);
  for (size_t i = 0; i < answered.size(); ++i)
    if (!answered[i]) return unanswered_line(*asked[i], limit);
  return "";
}

}  // namespace harness
