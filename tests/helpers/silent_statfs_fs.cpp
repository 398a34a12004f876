// A FUSE filesystem whose daemon is alive but never answers statfs: it reads
// the request and then waits for ever, as a stuck network filesystem does.
// Its root is an empty directory. Run single-threaded in the foreground:
//   silent_statfs_fs -f -s MOUNTPOINT
#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

int root_only(const char* path, struct stat* st, struct fuse_file_info*) {
  if (std::strcmp(path, "/") != 0) return -ENOENT;
  std::memset(st, 0, sizeof *st);
  st->st_mode = S_IFDIR | 0755;
  st->st_nlink = 2;
  return 0;
}

int never_answer(const char*, struct statvfs*) {
  for (;;) ::pause();
}

}  // namespace

int main(int argc, char** argv) {
  fuse_operations operations{};
  operations.getattr = root_only;
  operations.statfs = never_answer;
  return fuse_main(argc, argv, &operations, nullptr);
}
