// The host machine on real mounts, made as root in a private mount namespace
// of a child process so that nothing is left mounted whatever happens: a
// loop-mounted ext4 image against statvfs, and a FUSE mount whose daemon never
// answers. Skipped where the machine does not allow them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/host/host_machine.h"
#include "support.h"

namespace platform {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr const char* kSkip = "SKIP: ";

// Run `body` in a child with its own mount namespace; its text is empty when
// it passed, starts with kSkip when the machine cannot run it, else says
// what failed.
std::string in_private_mounts(const std::function<std::string()>& body) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return "pipe failed";
  pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    std::string text;
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      text = std::string(kSkip) + "no private mount namespace";
    else
      text = body();
    ssize_t ignored = write(pipe_fds[1], text.data(), text.size());
    (void)ignored;
    _exit(0);
  }
  close(pipe_fds[1]);
  std::string text;
  auto deadline = steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    pollfd p{pipe_fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buffer[512];
      ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    } else if (steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      text = "the child did not finish";
      break;
    }
  }
  close(pipe_fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return text;
}

void report(const std::string& text) {
  if (text.rfind(kSkip, 0) == 0) GTEST_SKIP() << text.substr(std::string(kSkip).size());
  EXPECT_EQ(text, "");
}

bool is_root() { return geteuid() == 0; }

// The drive whose mount point is `dir`, or 0.
uint8_t drive_at(const HostMachine& host, const std::string& dir) {
  for (const HostDrive& d : host.drive_map().drives())
    if (d.mount_point == dir) return d.number;
  return 0;
}

TEST(HostRealMounts, LoopMountedExt4MatchesStatvfs) {
  if (!is_root()) GTEST_SKIP() << "needs root";
  if (std::system("command -v mkfs.ext4 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mkfs.ext4";
  std::string dir = test_support::temp_dir();
  report(in_private_mounts([&]() -> std::string {
    // The bind mount sorts after the image's own place: it is the repeat.
    std::string image = dir + "/disk.img", mnt = dir + "/disk", bind = dir + "/twin";
    std::string make = "truncate -s 64M " + image + " && mkfs.ext4 -q -F " + image +
                       " >/dev/null 2>&1 && mkdir -p " + mnt + " " + bind;
    if (std::system(make.c_str()) != 0) return std::string(kSkip) + "cannot make an ext4 image";
    if (std::system(("mount -o loop " + image + " " + mnt + " 2>/dev/null").c_str()) != 0)
      return std::string(kSkip) + "no loop mounts here";
    std::string fill = "head -c 3000000 /dev/zero > " + mnt + "/data && sync && mount --bind " +
                       mnt + " " + bind;
    if (std::system(fill.c_str()) != 0) return "cannot fill or bind the image";

    HostMachine host;
    uint8_t number = drive_at(host, mnt);
    if (number == 0) return std::string(kSkip) + "no drive letter left for the image";
    if (drive_at(host, bind) != 0) return "the bind mount got a drive of its own";
    if (host.drive_map().drive_of_path(bind + "/data") != number) return "bind mount not mapped";

    struct statvfs st {};
    if (statvfs(mnt.c_str(), &st) != 0) return "statvfs failed";
    pc::FreeSpace space = host.free_space(number);
    if (space.sectors_per_cluster != 1 || space.bytes_per_sector != st.f_frsize ||
        space.total_clusters != st.f_blocks || space.avail_clusters != st.f_bavail)
      return "free space differs from statvfs";
    if (space.total_clusters * space.bytes_per_sector < 50u << 20) return "image too small";
    pc::IoctlRemote remote = host.ioctl_remote(number);
    if (remote.carry || remote.dx != 0) return "the image is not a usable local drive";
    return "";
  }));
}

TEST(HostRealMounts, HungFuseMountGivesUpAfterAboutTwoSeconds) {
  if (!is_root() || access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "needs root and FUSE";
  std::string dir = test_support::temp_dir();
  report(in_private_mounts([&]() -> std::string {
    // A FUSE mount with nobody reading its device: every request waits for
    // ever, the first one being the daemon's own start-up handshake.
    int fd = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0) return std::string(kSkip) + "cannot open the FUSE device";
    std::string options = "fd=" + std::to_string(fd) + ",rootmode=40000,user_id=0,group_id=0";
    if (mount("kivhang", dir.c_str(), "fuse.kivhang", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
      return std::string(kSkip) + "FUSE mounts not allowed here";

    std::string failure;
    {
      HostMachine host;  // the default limit
      uint8_t number = drive_at(host, dir);
      if (number == 0) failure = std::string(kSkip) + "no drive letter left for the mount";

      auto start = steady_clock::now();
      if (number && !host.ioctl_remote(number).carry) failure = "the hung drive passed its check";
      auto waited = steady_clock::now() - start;
      if (number && (waited < milliseconds(1500) || waited > milliseconds(4000)))
        failure = "the drive check waited " +
                  std::to_string(std::chrono::duration_cast<milliseconds>(waited).count()) + " ms";

      start = steady_clock::now();
      if (number && host.free_space(number).sectors_per_cluster != 0xFFFF)
        failure = "the hung drive gave free space";
      if (steady_clock::now() - start > milliseconds(500))
        failure = "the free-space call waited again for the stuck drive";
      if (number && host.ioctl_remote(3).carry) failure = "drive C was held up";
    }
    // Ending the connection lets the stuck worker go.
    umount2(dir.c_str(), MNT_DETACH);
    close(fd);
    return failure;
  }));
}

}  // namespace
}  // namespace platform
