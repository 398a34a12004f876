// The host machine's answers from fixture files and an injected filesystem
// query: drive check, free space, CD-ROM, memory, version, time, and a drive
// that never answers.
#include "platform/linux/host_machine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <thread>

#include "platform/clock.h"
#include "platform/linux/kernel_version.h"
#include "platform/linux/memory_facts.h"
#include "platform/plain_text.h"
#include "platform/session.h"
#include "platform/x86/processor_brand.h"
#include "support.h"

namespace platform {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

std::string fixture(const std::string& name) {
  return std::string(KIV_SOURCE_DIR) + "/tests/fixtures/host/" + name;
}

struct FakeFs {
  uint64_t frsize = 4096, blocks = 0, bavail = 0;
  uint64_t reserved = 0;  // free blocks only the superuser may fill
};

// Host options on the desktop fixture, answering statvfs from a table of
// mount points; unlisted places fail as a dead mount would.
HostOptions desktop_options(std::map<std::string, FakeFs> disks) {
  std::string dir = test_support::temp_dir();
  HostOptions o;
  o.mountinfo = fixture("desktop.mountinfo");
  o.meminfo = fixture("meminfo");
  o.status = dir + "/status";
  o.proc_cgroup = dir + "/cgroup";
  o.cgroup_root = dir + "/fs";
  o.sys_block = dir + "/block";
  o.exe_link = dir + "/exe";
  o.working_directory = "/home/u/work";
  test_support::write_file(o.status, "Name:\tkiv\nVmRSS:\t    6144 kB\n");
  test_support::write_file(o.proc_cgroup, "0::/\n");
  EXPECT_EQ(symlink("/home/u/bin/kiv", o.exe_link.c_str()), 0);
  o.query_filesystem = [disks](const char* path, struct statvfs* out) {
    auto found = disks.find(path);
    if (found == disks.end()) return -1;
    *out = {};
    out->f_frsize = found->second.frsize;
    out->f_bsize = found->second.frsize;
    out->f_blocks = found->second.blocks;
    out->f_bavail = found->second.bavail;
    out->f_bfree = found->second.bavail + found->second.reserved;
    return 0;
  };
  return o;
}

uint8_t drive(char letter) { return static_cast<uint8_t>(letter - '@'); }

bool host_is_x86() {
#if defined(__x86_64__)
  return true;
#else
  return false;
#endif
}

TEST(HostMachine, FreeSpaceIsExactForTerabyteDisks) {
  // 16 TiB + 3 blocks of 4 KiB, most of it free: nothing may be rounded.
  const uint64_t blocks = (uint64_t{16} << 40) / 4096 + 3, avail = blocks - 12345;
  HostMachine host(desktop_options({{"/", {4096, blocks, avail}},
                                    {"/mnt/nas", {65536, 1000, 10, 50}},
                                    {"/boot/efi", {512, 0, 0}}}));
  pc::FreeSpace c = host.free_space(drive('C'));
  EXPECT_EQ(c.sectors_per_cluster, 1u);
  EXPECT_EQ(c.bytes_per_sector, 4096u);
  EXPECT_EQ(c.total_clusters, blocks);
  EXPECT_EQ(c.avail_clusters, avail);
  EXPECT_EQ(c.avail_clusters * c.bytes_per_sector, avail * 4096);

  // Reserved blocks are in the total and a part of their own: 940 used, 50
  // reserved, 10 free.
  pc::FreeSpace nas = host.free_space(drive('K'));
  EXPECT_EQ(nas.bytes_per_sector, 65536u);
  EXPECT_EQ(nas.total_clusters, 1000u);
  EXPECT_EQ(nas.reserved_clusters, 50u);
  EXPECT_EQ(nas.avail_clusters, 10u);

  // A filesystem of no blocks, a failing one, an unused letter, and drive 0
  // (the current drive, E here, which fails).
  for (uint8_t d : {drive('D'), drive('E'), drive('N'), drive('Z'), uint8_t{0}})
    EXPECT_EQ(host.free_space(d).sectors_per_cluster, 0xFFFFu) << int(d);
}

// A drive unmounted while the program runs (umount -l) leaves its parent's
// directory at its place: it is absent from then on, not the parent's figures
// under its own name. The check is asked with the drive's mount id.
TEST(HostMachine, DriveUnmountedMeanwhileIsAbsent) {
  HostOptions o = desktop_options({{"/", {4096, 100, 50}}, {"/mnt/nas", {4096, 100, 50}}});
  // Mount 33 (the fixture's /mnt/nas) is gone; its place still answers statvfs.
  o.still_mounted = [](const char* path, uint32_t mount_id) {
    return !(std::string(path) == "/mnt/nas" && mount_id == 33);
  };
  HostMachine host(o);
  EXPECT_EQ(host.free_space(drive('C')).sectors_per_cluster, 1u);
  EXPECT_EQ(host.free_space(drive('K')).sectors_per_cluster, 0xFFFFu);
  EXPECT_TRUE(host.ioctl_remote(drive('K')).carry);
  EXPECT_FALSE(host.not_answering(drive('K')));  // gone, not hanging
}

TEST(HostMachine, DriveCheckTellsRemoteLocalAndUnusable) {
  HostMachine host(desktop_options({{"/", {4096, 100, 50}},
                                    {"/home", {4096, 100, 50}},
                                    {"/mnt/nas", {4096, 100, 50}},
                                    {"/home/u/remote", {4096, 100, 50}},
                                    {"/srv/sync", {4096, 100, 50}}}));
  struct {
    char letter;
    bool carry;
    uint16_t dx;
  } cases[] = {
      {'A', true, 0x000F},  // no floppy drives
      {'C', false, 0x0000}, {'E', false, 0x0000}, {'F', false, 0x1000}, {'K', false, 0x1000},
      {'M', false, 0x1000}, {'D', true, 0x000F},  // its filesystem does not answer
      {'N', true, 0x000F},                        // no such drive
  };
  for (auto c : cases) {
    pc::IoctlRemote r = host.ioctl_remote(drive(c.letter));
    EXPECT_EQ(r.carry, c.carry) << c.letter;
    EXPECT_EQ(r.dx, c.dx) << c.letter;
  }
  EXPECT_EQ(host.equipment(), 0x0000);
}

TEST(HostMachine, CdromAnswerNamesTheFirstOfItsDrives) {
  HostMachine host(desktop_options({}));
  pc::CdromCheck cd = host.cdrom_check();
  EXPECT_EQ(cd.bx, 2);  // G and H
  EXPECT_EQ(cd.cx, drive('G') - 1);

  HostOptions plain = desktop_options({});
  std::string dir = test_support::temp_dir();
  plain.mountinfo = dir + "/mountinfo";
  test_support::write_file(plain.mountinfo, "1 0 8:0 / / rw - ext4 /dev/sda rw\n");
  HostMachine no_cd(plain);
  EXPECT_EQ(no_cd.cdrom_check().bx, 0);
  EXPECT_EQ(no_cd.cdrom_check().cx, 0);
}

TEST(HostMachine, ProgramPathAndCurrentDrive) {
  HostMachine host(desktop_options({}));
  EXPECT_EQ(host.program_path(), "E:\\u\\bin\\kiv");
  EXPECT_EQ(host.current_drive(), drive('E') - 1);
  host.select_drive(drive('K') - 1);
  EXPECT_EQ(host.current_drive(), drive('K') - 1);
  host.select_drive(drive('Q') - 1);  // no such drive: stays
  EXPECT_EQ(host.current_drive(), drive('K') - 1);
}

TEST(HostMachine, MemoryFigures) {
  HostMachine host(desktop_options({}));
  EXPECT_EQ(host.memory_kb(), 8388608u);
  EXPECT_EQ(host.extended_memory_kb(), 8388608u - 1024);
  EXPECT_EQ(host.cmos(0x17), 0xFF);  // held to 65535 K in the two bytes
  EXPECT_EQ(host.cmos(0x18), 0xFF);
  pc::Allocation a = host.allocate(0xFFFF);
  EXPECT_TRUE(a.carry);
  EXPECT_EQ(a.ax, 8);
  EXPECT_EQ(a.bx, uint64_t{5242880} * 1024 / 16);
  EXPECT_EQ(host.resident_bytes(), 6144u * 1024);
  EXPECT_EQ(host.program_footprint(), 6144u * 1024);
}

TEST(HostMachine, MemoryFactsAreReadOncePerMoment) {
  // The facts change between two questions: a machine that keeps its
  // reading for an hour answers both from the first, one that keeps it for
  // no time at all reads again.
  struct Case {
    const char* name;
    std::chrono::milliseconds keep;
    uint32_t second_kb;
  } cases[] = {
      {"kept", std::chrono::hours(1), 8u << 20},
      {"read again", std::chrono::milliseconds(0), 4u << 20},
  };
  for (const Case& c : cases) {
    HostOptions o = desktop_options({});
    o.meminfo = test_support::temp_dir() + "/meminfo";
    o.memory_facts_keep = c.keep;
    test_support::write_file(o.meminfo, "MemTotal: 8388608 kB\nMemAvailable: 5242880 kB\n");
    HostMachine host(o);
    EXPECT_EQ(host.memory_kb(), 8u << 20) << c.name;
    test_support::write_file(o.meminfo, "MemTotal: 4194304 kB\nMemAvailable: 1048576 kB\n");
    EXPECT_EQ(host.memory_kb(), c.second_kb) << c.name;
    EXPECT_EQ(host.extended_memory_kb(), c.second_kb - 1024) << c.name;
  }
}

TEST(HostMachine, MemoryWithinTheControlGroupLimit) {
  HostOptions o = desktop_options({});
  // The older memory controller, limit 2 GiB of which 512 MiB are used.
  test_support::write_file(o.proc_cgroup, "5:memory:/jobs/kiv\n0::/\n");
  ASSERT_EQ(system(("mkdir -p " + o.cgroup_root + "/memory/jobs/kiv").c_str()), 0);
  test_support::write_file(o.cgroup_root + "/memory/jobs/kiv/memory.limit_in_bytes",
                           "2147483648\n");
  test_support::write_file(o.cgroup_root + "/memory/jobs/kiv/memory.usage_in_bytes", "536870912\n");
  HostMachine host(o);
  EXPECT_EQ(host.memory_kb(), 2u * 1024 * 1024);
  EXPECT_EQ(host.allocate(0xFFFF).bx, (uint64_t{1536} << 20) / 16);
  EXPECT_EQ(host.extended_memory_kb(), 2u * 1024 * 1024 - 1024);
}

// Nonsense counts (a container's meminfo smaller than the program, a
// limit far below use, figures past 64 bits, a minus sign) still give a
// free memory (largest block + the program) of at most the total: the
// screen never shows more than 100 % free.
TEST(HostMachine, FreeMemoryNeverExceedsTheTotal) {
  struct Case {
    const char* name;
    const char* meminfo;
    const char* resident_kb;
    const char* cgroup_max;  // nullptr: no limit
    const char* cgroup_current;
  };
  const Case cases[] = {
      {"resident above the total", "MemTotal: 1000 kB\nMemAvailable: 900 kB\n", "4540", nullptr,
       ""},
      {"available above the total", "MemTotal: 1000 kB\nMemAvailable: 4540 kB\n", "10", nullptr,
       ""},
      {"limit below the resident size", "MemTotal: 8000000 kB\nMemAvailable: 6000000 kB\n", "50000",
       "1048576", "0"},
      {"counts past 64 bits of bytes",
       "MemTotal: 99999999999999999999 kB\nMemAvailable: 18014398509481984 kB\n", "6144", nullptr,
       ""},
      {"a minus sign", "MemTotal: 2048 kB\nMemAvailable: -5 kB\nMemFree: 1024 kB\n", "512", nullptr,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostOptions o = desktop_options({});
    std::string dir = test_support::temp_dir();
    o.meminfo = dir + "/meminfo";
    test_support::write_file(o.meminfo, c.meminfo);
    test_support::write_file(o.status, std::string("VmRSS:\t") + c.resident_kb + " kB\n");
    if (c.cgroup_max) {
      ASSERT_EQ(system(("mkdir -p " + o.cgroup_root).c_str()), 0);
      test_support::write_file(o.cgroup_root + "/memory.max", c.cgroup_max);
      test_support::write_file(o.cgroup_root + "/memory.current", c.cgroup_current);
    }
    HostMachine host(o);
    const uint64_t largest = host.allocate(0xFFFF).bx, footprint = host.program_footprint();
    const uint64_t total = host.system_memory_bytes();
    EXPECT_GT(total, 0u);
    ASSERT_LE(footprint, total);
    EXPECT_LE(largest, (total - footprint) / 16);
  }
}

TEST(HostMemoryFacts, ReadsControlGroupsOfBothKinds) {
  std::string dir = test_support::temp_dir();
  auto write = [&](const std::string& rel, const std::string& text) {
    ASSERT_EQ(system(("mkdir -p $(dirname " + dir + "/" + rel + ")").c_str()), 0);
    test_support::write_file(dir + "/" + rel, text);
  };
  write("self.v2", "0::/user.slice/kiv.scope\n");
  write("fs/user.slice/kiv.scope/memory.max", "1073741824\n");
  write("fs/user.slice/kiv.scope/memory.current", "1000\n");
  write("self.v2max", "0::/\n");
  write("fsmax/memory.max", "max\n");
  write("self.v1", "4:memory:/\n");
  write("fsv1/memory/memory.limit_in_bytes", "9223372036854771712\n");
  write("self.ns", "0::/outside/of/namespace\n");
  write("fsns/memory.max", "4096\n");

  CgroupMemory v2 = read_cgroup_memory(dir + "/self.v2", dir + "/fs");
  ASSERT_TRUE(v2.limit);
  EXPECT_EQ(*v2.limit, 1073741824u);
  EXPECT_EQ(v2.usage, 1000u);
  EXPECT_FALSE(read_cgroup_memory(dir + "/self.v2max", dir + "/fsmax").limit);
  EXPECT_FALSE(read_cgroup_memory(dir + "/self.v1", dir + "/fsv1").limit);  // "no limit"
  // Inside a namespace the group's own directory is the mount's root.
  EXPECT_EQ(read_cgroup_memory(dir + "/self.ns", dir + "/fsns").limit.value_or(0), 4096u);
  EXPECT_FALSE(read_cgroup_memory(dir + "/missing", dir + "/fs").limit);

  MemInfo info{8000, 6000};
  MemInfo cut = usable_memory(info, {uint64_t{5000}, 4500});
  EXPECT_EQ(cut.total_bytes, 5000u);
  EXPECT_EQ(cut.available_bytes, 500u);
  MemInfo over = usable_memory(info, {uint64_t{5000}, 7000});
  EXPECT_EQ(over.available_bytes, 0u);
}

TEST(HostMemoryFacts, MeminfoWithoutAvailableUsesFree) {
  std::string dir = test_support::temp_dir();
  test_support::write_file(dir + "/old", "MemTotal: 1024 kB\nMemFree: 512 kB\n");
  test_support::write_file(dir + "/bad", "Nothing: 1 kB\n");
  auto old = read_meminfo(dir + "/old");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->total_bytes, 1024u * 1024);
  EXPECT_EQ(old->available_bytes, 512u * 1024);
  EXPECT_FALSE(read_meminfo(dir + "/bad"));
}

TEST(HostMachine, ReadsTheRealSystem) {
  HostMachine host;
  EXPECT_NE(host.drive_map().drive(3), nullptr);
  EXPECT_GT(host.memory_kb(), 1024u);
  EXPECT_GT(host.resident_bytes(), 0u);
  std::string path = host.program_path();
  ASSERT_GE(path.size(), 3u);
  EXPECT_EQ(path.substr(1, 2), ":\\");
  pc::FreeSpace c = host.free_space(3);
  EXPECT_EQ(c.sectors_per_cluster, 1u);
  EXPECT_GT(c.total_clusters, 0u);
}

TEST(HostKernelVersion, MajorAndMinorOfTheRelease) {
  struct {
    const char* release;
    uint8_t major, minor;
  } cases[] = {{"6.1.0-13-amd64", 6, 1},
               {"5.15.0-91-generic", 5, 15},
               {"4.19", 4, 19},
               {"6.18.44-fc-v1607", 6, 18},
               {"300.1000.1", 255, 255},
               {"abc", 0, 0},
               {"6", 0, 0},
               {"6.x", 0, 0},
               {"", 0, 0}};
  for (auto c : cases) {
    pc::DosVersion v = parse_kernel_release(c.release);
    EXPECT_EQ(v.major, c.major) << c.release;
    EXPECT_EQ(v.minor, c.minor) << c.release;
  }
}

TEST(HostMachine, NothingAnswersForWindowsAndTheMouseNeedsADisplay) {
  HostMachine host(desktop_options({}));
  EXPECT_EQ(host.windows_real_check(), 0x80);
  EXPECT_EQ(host.windows_enhanced_check(), 0x0000);
  EXPECT_EQ(host.windows_startup(1, 0x300), 0);
  // A run without a display (headless) has no pointer, so no mouse driver.
  start_session(std::make_unique<HostMachine>(desktop_options({})));
  EXPECT_FALSE(machine().mouse_installed());
}

// The facts a DOS PC lacks: the drive's mount point and type as printable
// ASCII, the whole memory, the system's name and the title.
TEST(HostMachine, PresentDayFacts) {
  HostMachine host(desktop_options({}));
  struct mount_case {
    char letter;
    const char* mount_point;
    const char* fs_type;
  };
  for (const mount_case& c : {mount_case{'C', "/", "ext4"}, mount_case{'K', "/mnt/nas", "nfs4"},
                              mount_case{'Z', "", ""}}) {
    EXPECT_EQ(host.mount_point(drive(c.letter)), c.mount_point) << c.letter;
    EXPECT_EQ(host.fs_type(drive(c.letter)), c.fs_type) << c.letter;
  }
  EXPECT_EQ(host.mount_point(drive('I')), "/media/u/USB STICK");
  EXPECT_EQ(host.system_memory_bytes(), uint64_t{8388608} * 1024);
  EXPECT_EQ(host.system_name(), "Linux");
  EXPECT_EQ(host.title("C: / (ext4)"), "KIV - C: / (ext4)");
  EXPECT_EQ(host.title("D: /a\033]0;b"), "KIV - D: /a?]0;b");
}

TEST(HostPlainText, ScreenAndTitleTexts) {
  struct text_case {
    std::string text, ascii, title;
  };
  const text_case cases[] = {
      {"/srv/data", "/srv/data", "/srv/data"},
      {"/media/M\xc3\xbcsik", "/media/M?sik", "/media/M\xc3\xbcsik"},
      {"/a\033]2;x\007b", "/a?]2;x?b", "/a?]2;x?b"},
      {"/bad\xff\xc3", "/bad??", "/bad??"},
      {"/c1\xc2\x9c", "/c1?", "/c1?"},
      {"/emoji\xf0\x9f\x92\xbe", "/emoji?", "/emoji\xf0\x9f\x92\xbe"},
  };
  for (const text_case& c : cases) {
    EXPECT_EQ(ascii_text(c.text), c.ascii) << c.text;
    EXPECT_EQ(title_text(c.text), c.title) << c.text;
  }
}

TEST(HostProcessorBrand, TextOfTheThreeLeaves) {
  auto words_of = [](std::string text) {
    text.resize(48, '\0');
    uint32_t words[12];
    std::memcpy(words, text.data(), sizeof words);
    return brand_from_registers(words);
  };
  EXPECT_EQ(words_of("      Intel(R) Xeon(R) CPU E5-2686 v4 @ 2.30GHz"),
            "Intel(R) Xeon(R) CPU E5-2686 v4 @ 2.30GHz");
  EXPECT_EQ(words_of("AMD EPYC 9R14 96-Core Processor   "), "AMD EPYC 9R14 96-Core Processor");
  EXPECT_EQ(words_of(std::string("AB\0CD", 5)), "AB");
  EXPECT_EQ(words_of("   "), "");
  if (host_is_x86()) {
    EXPECT_EQ(read_processor_brand().find('\0'), std::string::npos);
  }
}

TEST(HostMachine, VirtualClockRunsFromTheRealStart) {
  std::time_t before = std::time(nullptr);
  HostMachine host(desktop_options({}));
  platform::Clock clock;
  clock.set_virtual_time(true);
  clock.advance_us(uint64_t{3 * 3600 + 61} * 1'000'000);
  pc::LocalTime t = host.local_time(clock);
  bool matched = false;
  for (std::time_t s = before; s <= std::time(nullptr) + 1 && !matched; ++s) {
    std::time_t expected = s + 3 * 3600 + 61;
    std::tm tm{};
    localtime_r(&expected, &tm);
    matched = t.hour == tm.tm_hour && t.minute == tm.tm_min && t.second == tm.tm_sec &&
              t.day == tm.tm_mday && t.year == tm.tm_year + 1900;
  }
  EXPECT_TRUE(matched);
}

TEST(HostMachine, ADriveThatNeverAnswersCountsAsUnusable) {
  test_support::ForkGate gate;
  HostOptions o = desktop_options({});
  o.answer_limit = milliseconds(200);
  o.query_filesystem = [gate](const char* path, struct statvfs* out) {
    *out = {};
    out->f_frsize = 4096;
    out->f_blocks = 10;
    if (std::string(path) == "/mnt/nas") gate.pass();
    return 0;
  };
  HostMachine host(o);
  const uint8_t nas = drive('K');

  auto start = steady_clock::now();
  EXPECT_TRUE(host.ioctl_remote(nas).carry);
  auto waited = steady_clock::now() - start;
  EXPECT_GE(waited, milliseconds(150));
  EXPECT_LT(waited, milliseconds(2000));

  // The stuck worker is not asked again: the answer comes at once.
  start = steady_clock::now();
  EXPECT_EQ(host.free_space(nas).sectors_per_cluster, 0xFFFFu);
  EXPECT_LT(steady_clock::now() - start, milliseconds(100));
  EXPECT_EQ(gate.calls(), 1u);
  // Other drives are not held up.
  EXPECT_FALSE(host.ioctl_remote(drive('C')).carry);

  // Once the mount comes back, the drive answers again.
  gate.release();
  for (int i = 0; i < 100 && host.ioctl_remote(nas).carry; ++i)
    std::this_thread::sleep_for(milliseconds(10));
  EXPECT_FALSE(host.ioctl_remote(nas).carry);
  EXPECT_EQ(host.free_space(nas).total_clusters, 10u);
}

// The first clock answer is the rate sampled beside the start; the later
// ones (each drive pass asks) are measured on the spot. Either is a rate.
TEST(HostMachine, ClockMeasuredAheadThenOnTheSpot) {
  if (!host_is_x86()) GTEST_SKIP() << "the clock chains time x86 instructions";
  HostMachine host(desktop_options({{"/", {4096, 1000, 500}}}));
  host.measure_clock_ahead();
  for (int pass = 0; pass < 2; ++pass) {
    uint64_t hz = host.clock_hz();
    EXPECT_GT(hz, 100'000'000u) << pass;
    EXPECT_LT(hz, 10'000'000'000u) << pass;
  }
}

}  // namespace
}  // namespace platform
