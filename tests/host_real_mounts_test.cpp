// The host machine on real mounts, made as root in a private mount namespace
// of a child process so that nothing is left mounted whatever happens: a
// loop-mounted ext4 image against statvfs, a FUSE mount whose daemon never
// reads its requests, and one whose daemon reads statfs but never answers.
// Skipped where the machine does not allow them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/text.h"
#include "control/run_state.h"
#include "drive/space_figures.h"
#include "harness/drive_list.h"
#include "platform/linux/host_machine.h"
#include "platform/session.h"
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
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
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

// Mount at `dir` a FUSE filesystem with nobody reading its device: every
// request waits for ever, the first one being the daemon's own start-up
// handshake. The device's descriptor (closing it ends the mount's
// connection), or -1 with `skip` saying why it cannot be made here.
int mount_hung_fuse(const std::string& dir, std::string& skip) {
  int fd = open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    skip = std::string(kSkip) + "cannot open the FUSE device";
    return -1;
  }
  std::string options = "fd=" + std::to_string(fd) + ",rootmode=40000,user_id=0,group_id=0";
  if (mount("kivhang", dir.c_str(), "fuse.kivhang", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    close(fd);
    skip = std::string(kSkip) + "FUSE mounts not allowed here";
    return -1;
  }
  return fd;
}

// The drive whose mount point is `dir`, or 0.
uint8_t drive_at(const HostMachine& host, const std::string& dir) {
  for (const HostDrive& d : host.drive_map().drives())
    if (d.mount_point == dir) return d.number;
  return 0;
}

// The numbers df prints for a mount point: used and available bytes, Use%.
// The drive screen's figures of the drive as the program computes them.
const kiv::drive_figures& program_figures(const pc::FreeSpace& space, const std::string& dir) {
  kiv::the_run = kiv::run_state{};
  kiv::copy_label_templates();
  kiv::drive_figures& f = kiv::the_run.drive_figures;
  f.sectors_per_cluster = space.sectors_per_cluster;
  f.bytes_per_sector = space.bytes_per_sector;
  f.avail_clusters = space.avail_clusters;
  f.total_clusters = space.total_clusters;
  f.reserved_clusters = space.reserved_clusters;
  kiv::copy_tail(f.mount_point, kiv::kMountPointSize, dir.c_str());
  kiv::compute_drive_figures();
  return f;
}

// Loop-mounted ext4 images with 0 %, 5 % and 50 % of their blocks reserved
// for root, and a sparse one of 4 TB: the drive's total is df's Size, the
// reserve a part of its own, its used figure df's Used and its free
// percentage 100 minus df's Use%, every byte count as df -B1 gives it and the
// total as df -h writes it. A bind mount of the first image gets no drive of its own.
TEST(HostRealMounts, LoopMountedExt4MatchesStatvfs) {
  if (!is_root()) GTEST_SKIP() << "needs root";
  if (std::system("command -v mkfs.ext4 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mkfs.ext4";
  struct image_case {
    const char* size;
    int reserved_percent;
    const char* fill;  // bytes written into it
  };
  const image_case cases[] = {
      {"64M", 0, "3000000"}, {"64M", 5, "7340032"}, {"64M", 50, "1234567"}, {"4T", 1, "5000000"}};
  std::string dir = test_support::temp_dir();
  report(in_private_mounts([&]() -> std::string {
    // The images are kept in memory, on a tmpfs that only this namespace
    // sees and that goes with it: the 4 TB one's scattered metadata would
    // take a disk filesystem seconds to free.
    if (mount("kivimages", dir.c_str(), "tmpfs", 0, "size=512m") != 0)
      return std::string(kSkip) + "no tmpfs here";
    std::string bind = dir + "/twin";
    for (size_t i = 0; i < std::size(cases); ++i) {
      const image_case& c = cases[i];
      std::string name =
          "image " + std::string(c.size) + " -m " + std::to_string(c.reserved_percent);
      std::string image = dir + "/disk" + std::to_string(i) + ".img";
      std::string mnt = dir + "/disk" + std::to_string(i);
      std::string make = "truncate -s " + std::string(c.size) + " " + image +
                         " && mkfs.ext4 -q -F -m " + std::to_string(c.reserved_percent) +
                         " -E lazy_itable_init=1,lazy_journal_init=1 " + image +
                         " >/dev/null 2>&1 && mkdir -p " + mnt + " " + bind;
      if (std::system(make.c_str()) != 0) return std::string(kSkip) + "cannot make an ext4 image";
      if (std::system(("mount -o loop " + image + " " + mnt + " 2>/dev/null").c_str()) != 0)
        return std::string(kSkip) + "no loop mounts here";
      std::string fill = "head -c " + std::string(c.fill) + " /dev/zero > " + mnt + "/data && sync";
      if (std::system(fill.c_str()) != 0) return name + ": cannot fill the image";
    }
    if (std::system(("mount --bind " + dir + "/disk0 " + bind).c_str()) != 0)
      return "cannot bind the first image";

    HostMachine host;
    if (drive_at(host, bind) != 0) return "the bind mount got a drive of its own";
    if (host.drive_map().drive_of_path(bind + "/data") != drive_at(host, dir + "/disk0"))
      return "bind mount not mapped";
    for (size_t i = 0; i < std::size(cases); ++i) {
      const image_case& c = cases[i];
      std::string name =
          "image " + std::string(c.size) + " -m " + std::to_string(c.reserved_percent);
      std::string mnt = dir + "/disk" + std::to_string(i);
      uint8_t number = drive_at(host, mnt);
      if (number == 0) return std::string(kSkip) + "no drive letter left for the images";
      struct statvfs st {};
      test_support::DfFigures df;
      if (statvfs(mnt.c_str(), &st) != 0 || !test_support::run_df(mnt, df))
        return name + ": statvfs or df failed";
      pc::FreeSpace space = host.free_space(number);
      if (space.sectors_per_cluster != 1 || space.bytes_per_sector != st.f_frsize ||
          space.avail_clusters != st.f_bavail || space.total_clusters != st.f_blocks ||
          space.reserved_clusters != st.f_bfree - st.f_bavail)
        return name + ": free space differs from statvfs";
      if (c.reserved_percent > 0 && st.f_bfree == st.f_bavail) return name + ": nothing reserved";
      const uint64_t bytes = space.bytes_per_sector;
      const uint64_t reserved = space.reserved_clusters * bytes;
      if (space.total_clusters * bytes != df.size ||
          space.total_clusters * bytes - space.avail_clusters * bytes - reserved != df.used ||
          space.avail_clusters * bytes != df.avail)
        return name + ": size, used or available differ from df";
      const kiv::drive_figures& f = program_figures(space, mnt);
      if (f.percent_free != 100 - df.use_percent)
        return name + ": " + std::to_string(f.percent_free) + " % free, df says " +
               std::to_string(df.use_percent) + " % used";
      // df -h rounds up: a figure below 10 to one decimal, any other whole.
      const double total = std::stod(f.total_text);
      const double rounded = total < 10 ? total : std::ceil(total);
      char shown[32];
      std::snprintf(shown, sizeof shown, total < 10 ? "%.1f%c" : "%.0f%c", rounded,
                    f.total_label[0]);
      if (df.human_size != shown)
        return name + ": TOTAL " + f.total_text + f.total_label[0] + ", df -h says " +
               df.human_size;
      pc::IoctlRemote remote = host.ioctl_remote(number);
      if (remote.carry || remote.dx != 0) return name + ": not a usable local drive";
    }
    return "";
  }));
}

// A drive unmounted lazily while the program runs leaves the directory
// beneath it in its place, which answers statvfs with its parent's figures:
// the drive is absent from then on.
TEST(HostRealMounts, LazilyUnmountedDriveIsAbsent) {
  if (!is_root()) GTEST_SKIP() << "needs root";
  if (std::system("command -v mkfs.ext4 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mkfs.ext4";
  std::string dir = test_support::temp_dir();
  report(in_private_mounts([&]() -> std::string {
    std::string image = dir + "/gone.img", mnt = dir + "/gone";
    std::string make = "truncate -s 8M " + image + " && mkfs.ext4 -q -F " + image +
                       " >/dev/null 2>&1 && mkdir -p " + mnt;
    if (std::system(make.c_str()) != 0) return std::string(kSkip) + "cannot make an ext4 image";
    if (std::system(("mount -o loop " + image + " " + mnt + " 2>/dev/null").c_str()) != 0)
      return std::string(kSkip) + "no loop mounts here";
    HostMachine host;
    uint8_t number = drive_at(host, mnt);
    if (number == 0) return std::string(kSkip) + "no drive letter left for the image";
    if (host.free_space(number).sectors_per_cluster != 1) return "the mounted image is unusable";
    if (umount2(mnt.c_str(), MNT_DETACH) != 0) return "cannot unmount the image";
    struct statvfs st {};
    if (statvfs(mnt.c_str(), &st) != 0) return "its place does not answer statvfs";
    if (host.free_space(number).sectors_per_cluster != 0xFFFF)
      return "the unmounted drive shows its parent's figures";
    if (!host.ioctl_remote(number).carry) return "the unmounted drive passes its check";
    if (host.ioctl_remote(3).carry) return "drive C is no longer usable";
    return "";
  }));
}

// A filesystem mounted on a directory whose name holds an escape sequence,
// a tab and non-ASCII letters: the drive list shows the control characters
// as "?" and keeps the columns by display width; the JSON keeps every byte,
// escaped.
TEST(HostRealMounts, DriveListShowsNoControlCharactersOfMountNames) {
  if (!is_root()) GTEST_SKIP() << "needs root";
  if (std::system("command -v mkfs.ext2 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mkfs.ext2";
  std::string dir = test_support::temp_dir();
  const std::string name = "\x1b]2;owned\x07\x1b[31mred\tgr\xc3\xbcn";
  report(in_private_mounts([&]() -> std::string {
    std::string image = dir + "/small.img", mnt = dir + "/" + name;
    std::string make =
        "truncate -s 2M " + image + " && mkfs.ext2 -q -F " + image + " >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0 || mkdir(mnt.c_str(), 0755) != 0)
      return std::string(kSkip) + "cannot make an ext2 image";
    if (std::system(("mount -o loop " + image + " '" + mnt + "' 2>/dev/null").c_str()) != 0)
      return std::string(kSkip) + "no loop mounts here";
    HostMachine host;
    std::vector<harness::DriveRow> rows;
    for (const DriveDescription& d : host.describe_drives()) {
      harness::DriveRow row;
      row.drive = d;
      rows.push_back(row);
    }
    const std::string text = harness::drive_list_text(rows);
    if (text.find(dir) == std::string::npos) return std::string(kSkip) + "no drive letter left";
    for (char ch : text)
      if ((static_cast<unsigned char>(ch) < 0x20 && ch != '\n') || ch == 0x7f)
        return "a control character in the list: " + text;
    if (text.find("/?]2;owned??[31mred?gr\xc3\xbcn") == std::string::npos)
      return "the name is not shown with ? for its control characters: " + text;
    // The kind column starts in the same terminal column on the name's row
    // as in the header: "ü" is two bytes and one column.
    const size_t row_at = text.find("gr\xc3\xbcn");
    const std::string row = text.substr(text.rfind('\n', row_at) + 1);
    const std::string before_kind = row.substr(0, row.find("  local") + 2);
    size_t columns = 0;
    for (unsigned char ch : before_kind) columns += (ch & 0xC0) != 0x80;
    if (columns != text.find("KIND")) return "the kind column is out of line: " + text;
    const std::string json = harness::drive_list_json(rows);
    if (json.find("\\u001b]2;owned\\u0007\\u001b[31mred\\tgr\xc3\xbcn") == std::string::npos)
      return "the JSON lost the name's bytes: " + json;
    return "";
  }));
}

TEST(HostRealMounts, HungFuseMountGivesUpAfterAboutTwoSeconds) {
  if (!is_root() || access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "needs root and FUSE";
  std::string dir = test_support::temp_dir();
  report(in_private_mounts([&]() -> std::string {
    std::string skip;
    int fd = mount_hung_fuse(dir, skip);
    if (fd < 0) return skip;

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

// A drive list with a hung FUSE mount before a good ext2 one: the hung one
// costs the limit once and is not answering, the good one after it is
// answered by a new helper without a second wait.
TEST(HostRealMounts, HungMountAmongGoodOnesInTheDriveList) {
  if (!is_root() || access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "needs root and FUSE";
  if (std::system("command -v mkfs.ext2 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mkfs.ext2";
  std::string dir = test_support::temp_dir();
  report(in_private_mounts([&]() -> std::string {
    std::string stuck = dir + "/a-stuck", good = dir + "/b-good", image = dir + "/good.img";
    mkdir(stuck.c_str(), 0755);
    std::string make = "truncate -s 2M " + image + " && mkfs.ext2 -q -F " + image +
                       " >/dev/null 2>&1 && mkdir -p " + good;
    if (std::system(make.c_str()) != 0) return std::string(kSkip) + "cannot make an ext2 image";
    if (std::system(("mount -o loop " + image + " " + good + " 2>/dev/null").c_str()) != 0)
      return std::string(kSkip) + "no loop mounts here";
    std::string skip;
    int fd = mount_hung_fuse(stuck, skip);
    if (fd < 0) return skip;

    std::string failure;
    {
      HostOptions o;
      o.answer_limit = milliseconds(1000);
      start_session(std::make_unique<HostMachine>(o));
      auto& host = dynamic_cast<HostMachine&>(machine());
      if (!drive_at(host, stuck) || !drive_at(host, good))
        failure = std::string(kSkip) + "no drive letters left for the mounts";
      auto start = steady_clock::now();
      std::vector<harness::DriveRow> rows = harness::list_drives(host);
      auto took = std::chrono::duration_cast<milliseconds>(steady_clock::now() - start).count();
      for (const harness::DriveRow& row : rows) {
        if (!failure.empty()) break;
        if (row.drive.mount_point == stuck && (row.usable || !row.drive.not_answering))
          failure = "the hung drive was answered";
        if (row.drive.mount_point == good && (!row.usable || row.drive.not_answering))
          failure = "the good drive after the hung one was not answered";
      }
      if (failure.empty() && (took < 900 || took > 1900))
        failure = "the list took " + std::to_string(took) + " ms";
      set_session(nullptr);
    }
    // Ending the connection lets the stuck helper go.
    umount2(stuck.c_str(), MNT_DETACH);
    close(fd);
    umount2(good.c_str(), MNT_DETACH);
    return failure;
  }));
}

// A profile, trace or snapshot on a mount that never answers: the start
// gives up on it after the drives' time limit and names it, exit code 2.
TEST(HostRealMounts, StartPathOnAHungMountIsNamed) {
  if (!is_root() || access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "needs root and FUSE";
  if (std::system("command -v timeout >/dev/null 2>&1") != 0) GTEST_SKIP() << "no timeout";
  std::string dir = test_support::temp_dir();
  const char* binary = std::getenv("KIV_BINARY");
  std::string kiv = binary ? binary : KIV_BINARY;
  report(in_private_mounts([&]() -> std::string {
    std::string mnt = dir + "/stuck";
    mkdir(mnt.c_str(), 0755);
    std::string skip;
    int fd = mount_hung_fuse(mnt, skip);
    if (fd < 0) return skip;
    struct Case {
      const char* option;
      const char* what;
    };
    const Case cases[] = {{"--machine", "the machine profile"},
                          {"--trace", "the trace's directory"},
                          {"--snapshot", "the snapshot's directory"}};
    std::string failure;
    for (const Case& c : cases) {
      std::string path = mnt + (std::string(c.option) == "--machine" ? "/pc.toml" : "/out/file");
      std::string err = dir + "/err.txt";
      std::string command = "timeout -s KILL 10 " + kiv + " --headless --until 100 " + c.option +
                            " " + path + " </dev/null >/dev/null 2>" + err;
      auto start = steady_clock::now();
      int status = std::system(command.c_str());
      auto waited = std::chrono::duration_cast<milliseconds>(steady_clock::now() - start).count();
      std::string said = test_support::read_file(err);
      std::string expected = "kiv: " + std::string(c.what) + " " +
                             (std::string(c.option) == "--machine" ? path : mnt + "/out") +
                             " does not answer (waited 2 s)\n";
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 2)
        failure += std::string(c.option) + ": status " + std::to_string(status) + "; ";
      else if (waited > 4000)
        failure += std::string(c.option) + ": took " + std::to_string(waited) + " ms; ";
      else if (said != expected)
        failure += std::string(c.option) + ": said '" + said + "'; ";
    }
    // Ending the connection lets the stuck queries go.
    umount2(mnt.c_str(), MNT_DETACH);
    close(fd);
    return failure;
  }));
}

#ifdef KIV_SILENT_STATFS_FS
// Start `argv` as a child with standard output and error on /dev/null.
pid_t spawn(std::vector<std::string> args) {
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

// Wait up to `limit` for `child`; its wait status, or -1 when it still runs.
int wait_at_most(pid_t child, milliseconds limit) {
  auto deadline = steady_clock::now() + limit;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return status;
}

TEST(HostRealMounts, KivEndsAtOnceWhileAFuseDaemonSitsOnAStatfs) {
  if (!is_root() || access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "needs root and FUSE";
  std::string dir = test_support::temp_dir();
  report(in_private_mounts([&]() -> std::string {
    std::string mnt = dir + "/stuck", trace = dir + "/trace.txt";
    mkdir(mnt.c_str(), 0755);
    pid_t daemon = spawn({KIV_SILENT_STATFS_FS, "-f", "-s", mnt});
    std::string failure;
    uint8_t number = 0;
    for (int i = 0; i < 100 && number == 0; ++i) {
      std::this_thread::sleep_for(milliseconds(20));
      number = drive_at(HostMachine(), mnt);
    }
    if (number == 0) failure = std::string(kSkip) + "the FUSE filesystem did not mount";

    if (failure.empty()) {
      // The drive shown first is the stuck one; the run ends at 3 s.
      std::string letter(1, static_cast<char>('@' + number));
      const char* binary = std::getenv("KIV_BINARY");
      pid_t kiv = spawn({binary ? binary : KIV_BINARY, "--headless", "--until", "3000", "--trace",
                         trace, letter});
      int status = wait_at_most(kiv, std::chrono::seconds(20));
      auto ended = std::chrono::system_clock::now();
      struct stat written {};
      stat(trace.c_str(), &written);
      auto last_line = std::chrono::system_clock::from_time_t(written.st_mtim.tv_sec) +
                       std::chrono::nanoseconds(written.st_mtim.tv_nsec);
      auto late = std::chrono::duration_cast<milliseconds>(ended - last_line).count();
      if (status == -1) {
        kill(kiv, SIGKILL);
        failure = "kiv did not end within 20 s";
      } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 124) {
        failure = "kiv ended with status " + std::to_string(status) + ", not at --until";
      } else if (late > 1000) {
        failure = "kiv ended " + std::to_string(late) + " ms after its last trace line";
      } else if (test_support::read_file(trace).find("int 21.4409 bl=" + std::to_string(number) +
                                                     " -> cf=1") == std::string::npos) {
        failure = "the stuck drive was not given up";
      } else if (waitpid(daemon, nullptr, WNOHANG) != 0) {
        failure = "the daemon is gone";
      }
    }
    // Ending the daemon lets the query left behind go.
    kill(daemon, SIGKILL);
    waitpid(daemon, nullptr, 0);
    umount2(mnt.c_str(), MNT_DETACH);
    return failure;
  }));
}
#endif

}  // namespace
}  // namespace platform
