#include "platform/linux/host_filesystems.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "platform/linux/mount_table.h"

namespace platform {
namespace {

// Runs in the helper.
FsAnswer answer(const FsQuestion& question) {
  FsAnswer a;
  const char* path = question.place.path;
  if (question.kind == FsQuestion::Kind::reach) {
    struct stat info {};
    ::stat(path, &info);  // missing or not: it answered
    a.result = 0;
    return a;
  }
  a.result = ::statvfs(path, &a.stats);
  // Unmounted since the letters were set: the figures are the parent's.
  if (a.result == 0 && !mount_still_at(path, question.place.mount_id)) a.result = -1;
  return a;
}

}  // namespace

FsHelper& host_filesystems() {
  static std::unique_ptr<FsHelper> helper;
  static pid_t owner = 0;
  // A copy inherited through fork() talks to its parent's helper, which
  // may see other mounts: a forked process makes its own.
  if (!helper || owner != ::getpid()) {
    helper = std::make_unique<FsHelper>(answer);
    owner = ::getpid();
  }
  return *helper;
}

}  // namespace platform
