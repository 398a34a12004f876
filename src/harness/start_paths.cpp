#include "harness/start_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/posix/deadline_helper.h"
#include "platform/posix/path_question.h"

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
  // One helper is asked every place at once and answers them in turn.
  platform::DeadlineHelper<platform::PathQuestion, bool> helper(
      limit, [](const platform::PathQuestion& question) {
        struct stat info {};
        ::stat(question.path, &info);  // missing or not: it answered
        return true;
      });
  std::vector<std::pair<std::string, platform::PathQuestion>> questions;
  std::vector<const StartPlace*> asked;
  for (const StartPlace& place : places) {
    platform::PathQuestion question;
    // A path too long to ask touches no filesystem.
    if (place.path.empty() || !question.set(place.path)) continue;
    questions.emplace_back(place.path, question);
    asked.push_back(&place);
  }
  std::vector<std::optional<bool>> answered = helper.ask_in_turn(questions);
  for (size_t i = 0; i < answered.size(); ++i)
    if (!answered[i]) return unanswered_line(*asked[i], limit);
  return "";
}

}  // namespace harness
