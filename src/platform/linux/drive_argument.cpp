/*
 * Turns the DRIVE argument into what the program is handed. An argument that is not a path is
 * checked by its first letter against the drive map and passed on unchanged. A path has its tilde
 * expanded, is resolved by realpath inside a call with a time limit, and the mount holding the
 * result picks the letter. Each failure leaves one message in `error` and returns nothing.
 */
#include "platform/linux/drive_argument.h"

#include <pwd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/posix/deadline_call.h"

namespace platform {
namespace {

constexpr const char* kSeeList = " (kiv --drives lists the drives)";

// ~ and ~/x: `home`; ~user and ~user/x: that user's home.
std::optional<std::string> expand_tilde(const std::string& path, const std::string& home) {
  // Only a leading ~ is expanded; any other path comes back as it is.
  if (path.empty() || path[0] != '~') return path;
  size_t slash = path.find('/');
  // For ~guest/x the user is guest and the rest is /x. A lone ~ leaves both empty, so `home` is
  // used.
  std::string user = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
  std::string rest = slash == std::string::npos ? "" : path.substr(slash);
  if (user.empty()) {
    if (home.empty()) return std::nullopt;
    return home + rest;
  }
  const passwd* entry = ::getpwnam(user.c_str());
  if (!entry || !entry->pw_dir) return std::nullopt;
  return std::string(entry->pw_dir) + rest;
}

// Plain bytes: the answer crosses a pipe from the child that asks.
struct RealPath {
  char path[PATH_MAX];
  int error = 0;
};

}  // namespace

bool is_path_argument(const std::string& argument) {
  return !argument.empty() && (argument[0] == '/' || argument[0] == '.' || argument[0] == '~');
}

std::optional<std::string> host_drive_argument(const std::string& argument, const DriveMap& drives,
                                               const std::string& home,
                                               std::chrono::milliseconds limit,
                                               std::string& error) {
  if (!is_path_argument(argument)) {
    // A letter: only its first character counts, as on DOS.
    char letter = argument.empty() ? '\0' : argument[0];
    // Lowercase is folded, and the letter minus '@' is the drive number: 'c' becomes 'C' and asks
    // for drive 3.
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    // The whole argument goes on unchanged, so c: stays c:.
    if (letter >= 'A' && letter <= 'Z' && drives.drive(static_cast<uint8_t>(letter - '@')))
      return argument;
    if (letter >= 'A' && letter <= 'Z')
      error = std::string("no drive ") + letter + ": on this machine" + kSeeList;
    else
      error = "'" + argument + "' is no drive: give a letter or a path" + kSeeList;
    return std::nullopt;
  }
  auto expanded = expand_tilde(argument, home);
  if (!expanded) {
    error = argument + ": no such home directory";
    return std::nullopt;
  }
  // Following the path asks its filesystems, and a dead one may never answer.
  DeadlineCall<RealPath> call(limit);
  std::string path = *expanded;
  auto real = call.run(path, [path] {
    RealPath answer{};
    if (!::realpath(path.c_str(), answer.path)) answer.error = errno;
    return answer;
  });
  // An empty result is reported as a filesystem that does not answer. A failed realpath instead
  // carries its errno back in the answer.
  if (!real) {
    error = argument + ": its filesystem does not answer";
    return std::nullopt;
  }
  if (real->error != 0) {
    error = argument + ": " + std::strerror(real->error);
    return std::nullopt;
  }
  uint8_t drive = drives.drive_of_path(std::string(real->path));
  // A drive of 0 means the mount holding the resolved path has no drive, such as a pseudo
  // filesystem.
  if (drive == 0) {
    error = argument + " lies on a filesystem that is no drive" + kSeeList;
    return std::nullopt;
  }
  // The number maps back to a letter: drive 4 becomes 'D'.
  return std::string(1, static_cast<char>('@' + drive));
}

}  // namespace platform
