// The host's drive screen keeps its texts apart at every size: from a 1 MB
// filesystem to 16 EiB, from 1 GB of memory to 64 TB, with long processor
// names and mount points. Each case runs the program in this process on the
// host machine with fixture files, an injected filesystem query and the
// byte figures on (scan mode), and checks the boxes of the drawn texts.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "control/main_routine.h"
#include "in_process_trace.h"
#include "layout_check.h"
#include "platform/linux/host_machine.h"
#include "platform/session.h"
#include "support.h"

namespace {

using platform::HostMachine;
using platform::HostOptions;

// The host with a given processor name.
class FixtureHost : public HostMachine {
 public:
  FixtureHost(HostOptions options, std::string brand)
      : HostMachine(std::move(options)), brand_(std::move(brand)) {}
  std::string processor_brand() override { return brand_; }
  bool mouse_installed() override { return true; }  // so that the mouse hint is drawn too

 private:
  std::string brand_;
};

struct layout_case {
  const char* name;
  std::string mount_point;  // drive D; empty: drive C at /
  std::string fs_type;
  uint64_t block, blocks, used, avail;  // the filesystem
  uint64_t memory_kb, available_kb;     // the machine
  std::string brand;
};

constexpr uint64_t kGiB = uint64_t{1} << 20;  // in K
constexpr uint64_t kTiB = uint64_t{1} << 30;

// The graphics calls of the first drive screen of a case, up to its clock.
// (The clock's date and time lines, the same on every machine, lie two
// pixels into each other's boxes: the date's box holds the room below the
// line for descenders.)
std::vector<std::string> draw_case(const layout_case& c) {
  std::string dir = test_support::temp_dir();
  // A CD-ROM drive too (last by its mount point), for the CD-ROM line.
  std::string table = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
  if (!c.mount_point.empty())
    table += "2 1 8:2 / " + c.mount_point + " rw - " + c.fs_type + " /dev/sdb1 rw\n";
  table += "3 1 11:0 / /zcdrom ro - iso9660 /dev/sr0 ro\n";
  test_support::write_file(dir + "/mountinfo", table);
  test_support::write_file(dir + "/meminfo",
                           "MemTotal: " + std::to_string(c.memory_kb) +
                               " kB\nMemAvailable: " + std::to_string(c.available_kb) + " kB\n");
  HostOptions o = test_support::host_options_in(dir);
  o.query_filesystem = [c](const char*, struct statvfs* out) {
    *out = {};
    out->f_frsize = c.block;
    out->f_bsize = c.block;
    out->f_blocks = c.blocks;
    out->f_bfree = c.blocks - c.used;
    out->f_bavail = c.avail;
    return 0;
  };
  platform::Session& run = platform::start_session(std::make_unique<FixtureHost>(o, c.brand));
  run.clock().set_virtual_time(true);
  // The drive screen is drawn once the program first looks for a key: Esc
  // then ends it through its exit steps.
  bool typed = false;
  run.set_key_peek_watch([&run, &typed] {
    if (!typed) run.type_exit_key();
    typed = true;
  });

  test_support::in_process_trace trace;
  const char* argv[] = {"C:\\KIV", c.mount_point.empty() ? "C" : "D", "S"};
  EXPECT_EQ(kiv::kiv_main(3, argv), 0);
  std::vector<std::string> events = trace.events("gfx ");
  events.erase(std::find(events.begin(), events.end(), "gfx moveto 39 379"), events.end());
  return events;
}

// The screen's texts as boxes, with the faults the layout rule finds.
std::vector<std::string> faults_of(const layout_case& c, layout_test::drawn_screen& screen) {
  std::vector<std::string> events = draw_case(c);
  EXPECT_FALSE(events.empty());
  screen = layout_test::replay(events);
  return layout_test::layout_faults(screen, 640, 480);
}

bool drawn(const layout_test::drawn_screen& screen, const std::string& text) {
  for (const auto& box : screen.texts)
    if (box.text.find(text) != std::string::npos) return true;
  return false;
}

TEST(HostScreenLayout, TextsKeepApartAtEverySize) {
  const std::string long_path = "/media/someone/" + std::string(90, 'x') + "/backups";
  const std::vector<layout_case> cases = {
      {"1 MB filesystem, 1 GB of memory", "/boot", "ext2", 1024, 1024, 100, 900, kGiB, kGiB / 2,
       ""},
      {"10 MB, the total still in K", "/mnt/small", "vfat", 512, 20480, 20000, 480, 2 * kGiB, kGiB,
       "ABCDEFGHIJ"},
      {"99999 M, half reserved", "", "", 4096, 99999 * 256, 99999 * 64, 99999 * 64, 16 * kGiB,
       99999 * 1024, "11th Gen Intel(R) Core(TM) i7-1185G7 @ 3.00GHz"},
      {"100000 M", "", "", 4096, 100000 * 256, 1, 100000 * 256 - 1, 100000 * 1024,
       100000 * 1024 - 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF"},
      {"3 TB with 1 % reserved, nearly empty", "/srv/data", "xfs", 4096, 732421875, 6000,
       732421875 - 6000 - 7324218, 64 * kGiB, 60 * kGiB, "AMD EPYC 9R14 96-Core Processor"},
      {"99999 G, half used", long_path, "fuse.some-long-type", 4096, uint64_t{99999} * 262144,
       uint64_t{99999} * 131072, uint64_t{99999} * 131072, kTiB, kTiB - 1,
       "Intel(R) Xeon(R) Platinum 8375C CPU @ 2.90GHz"},
      {"1 PiB, full", "/data", "lustre", 4096, uint64_t{1} << 38, uint64_t{1} << 38, 0, 64 * kTiB,
       64 * kTiB, "QEMU Virtual CPU version 2.5+"},
      {"16 EiB, all free", "/huge", "zfs", 4096, uint64_t{1} << 52, 0, uint64_t{1} << 52, 64 * kTiB,
       1, "Oxide Virtual Turin-like Processor"},
      {"16 EiB, 60 % used", "", "", 4096, uint64_t{1} << 52, (uint64_t{3} << 52) / 5,
       (uint64_t{2} << 52) / 5, 64 * kTiB, 32 * kTiB, "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"},
  };
  for (const layout_case& c : cases) {
    SCOPED_TRACE(c.name);
    layout_test::drawn_screen screen;
    for (const std::string& fault : faults_of(c, screen)) ADD_FAILURE() << fault;
    // The byte line, the mouse hint and the mount line are all there.
    EXPECT_TRUE(drawn(screen, " Bytes Free"));
    EXPECT_TRUE(drawn(screen, "CD-ROM detected"));
    EXPECT_TRUE(drawn(screen, "Mouse:"));
    EXPECT_TRUE(drawn(screen, c.mount_point.empty() ? "C: / (ext4)" : "D: "));
  }
}

// Every drive size from 1 MB to 16 EiB with 0, 5 and 62 % reserved, used
// from nothing to all the users may fill, beside memory from 1 GB to 64 TB.
TEST(HostScreenLayout, EveryDriveAndMemorySizeFits) {
  struct drive_size {
    uint64_t block, blocks;
  };
  const drive_size sizes[] = {
      {1024, 1024},                           // 1 MiB
      {1024, 10 * 1024},                      // 10 MiB
      {4096, 255900},                         // 999.6 MiB
      {4096, 262143},                         // just under 1 GiB
      {4096, 99999 * 256},                    // 97.7 GiB
      {4096, uint64_t{1} << 28},              // 1 TiB
      {4096, 732421875},                      // 3 TB
      {4096, (uint64_t{1000} << 40) / 4096},  // 1000 TiB
      {4096, uint64_t{1} << 38},              // 1 PiB
      {65536, uint64_t{1} << 40},             // 64 PiB
      {4096, uint64_t{1} << 52},              // 16 EiB
  };
  const uint64_t reserve_percents[] = {0, 5, 62};
  const uint64_t used_sixths[] = {0, 1, 3, 5, 6};  // of what the users may fill
  const uint64_t memories_kb[] = {kGiB, 24 * kGiB, 1000 * kGiB, 64 * kTiB};
  const uint64_t available_percents[] = {1, 50, 99, 100};
  const char* brands[] = {"", "Oxide Virtual Turin-like Processor", "Intel(R) N100",
                          "AMD Ryzen 7 PRO 7840U w/ Radeon 780M Graphics"};
  int n = 0;
  for (const drive_size& size : sizes)
    for (uint64_t reserve : reserve_percents) {
      const uint64_t reserved = size.blocks / 100 * reserve;
      const uint64_t users = size.blocks - reserved;
      const uint64_t used = users / 6 * used_sixths[n % 5];
      const uint64_t memory = memories_kb[n % 4];
      const layout_case c{"",
                          n % 2 ? "/srv" : "",
                          "ext4",
                          size.block,
                          size.blocks,
                          used,
                          users - used,
                          memory,
                          memory / 100 * available_percents[(n / 4) % 4],
                          brands[(n / 3) % 4]};
      ++n;
      SCOPED_TRACE(std::to_string(size.blocks) + " blocks of " + std::to_string(size.block) + ", " +
                   std::to_string(reserve) + " % reserved, " + std::to_string(used) + " used, " +
                   std::to_string(memory) + " K of memory");
      layout_test::drawn_screen screen;
      for (const std::string& fault : faults_of(c, screen)) ADD_FAILURE() << fault;
      EXPECT_EQ(drawn(screen, " RESERVED"), reserve != 0);
    }
}

// The rule itself: a text that reaches x = 635 breaks it, one that ends a
// pixel before does not; so does a figure over a slice it does not name.
TEST(HostScreenLayout, RuleFindsTextsAtTheEdgeAndOverSlices) {
  using layout_test::drawn_screen;
  using layout_test::text_box;
  struct rule_case {
    const char* name;
    text_box box;
    bool fault;
  };
  const rule_case cases[] = {
      {"ends at 634", {500, 100, 635, 110, "A"}, false},
      {"reaches 635", {500, 100, 636, 110, "A"}, true},
      {"starts at 4", {4, 100, 50, 110, "A"}, true},
      {"bottom row at 475", {100, 460, 150, 476, "A"}, true},
      {"figure in the memory pie", {350, 240, 380, 250, "21.2G"}, true},
      {"its name in it", {348, 240, 367, 249, "MEM"}, false},
      {"the drive's name over the drive pie", {60, 180, 280, 230, "DRIVE C"}, false},
  };
  for (const rule_case& c : cases) {
    drawn_screen screen;
    screen.texts.push_back(c.box);
    screen.pies = {{160, 240, 120}, {355, 240, 40}};
    EXPECT_EQ(layout_test::layout_faults(screen, 640, 480).empty(), !c.fault) << c.name;
  }
}

}  // namespace
