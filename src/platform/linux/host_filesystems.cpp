#include "platform/linux/host_filesystems.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/linux/direct_calls.h"
#include "platform/linux/mount_table.h"

namespace platform {
namespace {

// The figures statvfs() gives, from the kernel's own (as the C library
// works them out).
void take_figures(const struct statfs& fs, struct statvfs& out) {
  out.f_bsize = static_cast<unsigned long>(fs.f_bsize);
  out.f_frsize = static_cast<unsigned long>(fs.f_frsize ? fs.f_frsize : fs.f_bsize);
  out.f_blocks = fs.f_blocks;
  out.f_bfree = fs.f_bfree;
  out.f_bavail = fs.f_bavail;
  out.f_files = fs.f_files;
  out.f_ffree = fs.f_ffree;
  out.f_favail = fs.f_ffree;
  out.f_namemax = static_cast<unsigned long>(fs.f_namelen);
  // Set by kernels since 2.6.36, which say the flags are valid with ST_VALID.
  constexpr unsigned long kValid = 0x0020;
  out.f_flag = static_cast<unsigned long>(fs.f_flags) & ~kValid;
}

// Runs in the helper, which may share this process's memory: direct calls
// only.
void answer(const void* asked, void* given) {
  const auto& question = *static_cast<const FsQuestion*>(asked);
  auto& a = *static_cast<FsAnswer*>(given);
  a = FsAnswer{};
  const char* path = question.place.path;
  if (question.kind == FsQuestion::Kind::reach) {
    struct statx info;
    // Missing or not: it answered.
    long result = direct_call(SYS_statx, AT_FDCWD, word(path), 0, STATX_BASIC_STATS, word(&info));
#ifdef SYS_newfstatat
    struct stat old_info;
    if (result == -ENOSYS)  // before Linux 4.11
      direct_call(SYS_newfstatat, AT_FDCWD, word(path), word(&old_info), 0);
#endif
    (void)result;
    a.result = 0;
    return;
  }
  struct statfs figures;
  if (direct_call(SYS_statfs, word(path), word(&figures)) != 0) return;
  // Unmounted since the letters were set: the figures are the parent's.
  if (!mount_still_at(path, question.place.mount_id)) return;
  take_figures(figures, a.stats);
  a.result = 0;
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
