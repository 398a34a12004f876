// The harness's view of drives: a DRIVE argument on this host (letter or
// path), the drive list of a simulated PC, and the keyword file's place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness/drive_list.h"
#include "harness/machine_profiles.h"
#include "platform/linux/config_file.h"
#include "platform/linux/drive_argument.h"
#include "platform/linux/host_machine.h"
#include "platform/session.h"
#include "platform/sim/sim_machine.h"
#include "support.h"

namespace platform {
namespace {

using namespace harness;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// C is the root; D a disk mounted at `dir`/disk; `dir`/tmp a tmpfs (no drive).
DriveMap map_with_disk_at(const std::string& dir) {
  std::vector<MountEntry> table;
  for (const std::string& line : {std::string("1 0 8:1 / / rw - ext4 /dev/sda1 rw"),
                                  "2 1 8:2 / " + dir + "/disk rw - ext4 /dev/sdb1 rw",
                                  "3 1 0:40 / " + dir + "/tmp rw - tmpfs tmpfs rw"}) {
    MountEntry entry;
    EXPECT_TRUE(parse_mount_line(line, entry)) << line;
    table.push_back(entry);
  }
  return DriveMap(table, 0);
}

TEST(HostDriveArgument, LettersAndPaths) {
  std::string dir = test_support::temp_dir();
  for (const char* sub : {"/disk", "/disk/home", "/tmp"}) mkdir((dir + sub).c_str(), 0755);
  ASSERT_EQ(symlink((dir + "/disk/home").c_str(), (dir + "/link").c_str()), 0);
  DriveMap map = map_with_disk_at(dir);
  const std::string home = dir + "/disk/home";
  struct Case {
    std::string argument;
    std::string drive;  // empty: refused
    std::string error_holds;
  };
  const Case cases[] = {
      {"c", "c", ""},        // a letter goes to the program as it was typed
      {"Data", "Data", ""},  // only its first character counts
      {"q", "", "no drive Q:"},
      {"5", "", "'5' is no drive"},
      {"", "", "is no drive"},
      {"/", "C", ""},
      {dir + "/disk/home", "D", ""},
      {dir + "/link", "D", ""},  // the link's target decides
      {dir + "/disk/../tmp", "", "no drive"},
      {"~", "D", ""},
      {"~/", "D", ""},
      {dir + "/nothing", "", "No such file or directory"},
      {"~nobody-of-this-name/x", "", "no such home directory"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto drive = host_drive_argument(c.argument, map, home, milliseconds(2000), error);
    if (c.drive.empty()) {
      EXPECT_FALSE(drive) << c.argument << " gave " << drive.value_or("");
      EXPECT_NE(error.find(c.error_holds), std::string::npos) << c.argument << ": " << error;
    } else {
      EXPECT_EQ(drive.value_or("(refused: " + error + ")"), c.drive) << c.argument;
    }
  }
}

// The 486 of the tests with a remote drive, a CD-ROM and an empty floppy.
const char* kProfile = R"(
[bios]
floppies = 1
[multiplex]
cdrom_count = 1
cdrom_first = 4
[drives.A]
floppy = "empty"
[drives.C]
sectors_per_cluster = 4
bytes_per_sector = 512
total_clusters = 20000
avail_clusters = 5001
[drives.D]
remote = true
sectors_per_cluster = 1
bytes_per_sector = 512
total_clusters = 4000
avail_clusters = 4000
[drives.E]
sectors_per_cluster = 1
bytes_per_sector = 2048
total_clusters = 300000
avail_clusters = 0
[drives.F]
free_space_fails = true
)";

TEST(DriveList, SimulatedPcRowsAreTheDriveScreensFigures) {
  test_support::use_sim_machine(kProfile);
  auto& sim = dynamic_cast<SimMachine&>(machine());
  std::vector<DriveRow> rows = list_drives(sim);
  EXPECT_EQ(drive_list_text(rows),
            "DRIVE  MOUNTED ON  TYPE   SIZE  USED  RESERVED  AVAIL  USE%  KIND\n"
            "A:     -           -         -     -         -      -     -  floppy, no disk\n"
            "C:     -           -       39M   29M        0K     9M   75%  local\n"
            "D:     -           -     2000K    0K        0K  2000K    0%  remote\n"
            "E:     -           -      585M  585M        0K     0K  100%  CD-ROM\n"
            "F:     -           -         -     -         -      -     -  local, unusable\n");
}

TEST(DriveList, JsonGivesBytesAndNullsForUnusableDrives) {
  test_support::use_sim_machine(kProfile);
  auto& sim = dynamic_cast<SimMachine&>(machine());
  auto list = nlohmann::json::parse(drive_list_json(list_drives(sim)));
  ASSERT_EQ(list.size(), 5u);
  const auto& c = list[1];
  EXPECT_EQ(c["drive"], "C");
  EXPECT_EQ(c["size"], 40960000u);
  EXPECT_EQ(c["available"], 10242048u);
  EXPECT_EQ(c["used"], 40960000u - 10242048u);
  EXPECT_EQ(c["use_percent"], 75);  // 74.99 % in use, rounded up as df does
  EXPECT_TRUE(c["mount_point"].is_null());
  EXPECT_EQ(list[2]["remote"], true);
  EXPECT_EQ(list[3]["cdrom"], true);
  EXPECT_EQ(list[0]["floppy"], true);
  for (int unusable : {0, 4}) {
    EXPECT_EQ(list[unusable]["usable"], false);
    EXPECT_TRUE(list[unusable]["size"].is_null());
    EXPECT_EQ(list[unusable]["answering"], true);
  }
}

std::string fixture(const std::string& name) {
  return std::string(KIV_SOURCE_DIR) + "/tests/fixtures/host/" + name;
}

// The processes that answered a test's filesystem queries: each query, run
// in a helper process, notes its process id (plain C calls, as in a child).
struct Answerers {
  std::string file = test_support::temp_dir() + "/answerers";
  void note() const {
    if (std::FILE* notes = std::fopen(file.c_str(), "a")) {
      std::fprintf(notes, "%d\n", static_cast<int>(getpid()));
      std::fclose(notes);
    }
  }
  std::set<int> pids() const {
    std::set<int> seen;
    std::istringstream lines(test_support::read_file(file));
    for (int pid; lines >> pid;) seen.insert(pid);
    return seen;
  }
};

// The desktop fixture, each drive 1000 blocks of 4 KiB, a quarter free;
// `/mnt/nas` waits at `gate`.
HostOptions desktop_with(const test_support::ForkGate& gate, const Answerers& answerers,
                         milliseconds limit) {
  std::string dir = test_support::temp_dir();
  HostOptions o;
  o.mountinfo = fixture("desktop.mountinfo");
  o.meminfo = fixture("meminfo");
  o.sys_block = dir + "/block";
  o.exe_link = dir + "/exe";
  o.working_directory = "/home/u";
  o.answer_limit = limit;
  o.query_filesystem = [gate, answerers](const char* path, struct statvfs* out) {
    answerers.note();
    *out = {};
    out->f_frsize = 4096;
    out->f_blocks = 1000;
    out->f_bfree = 250;
    out->f_bavail = 250;
    if (std::string(path) == "/mnt/nas") gate.pass();
    return 0;
  };
  return o;
}

// A whole drive list, every drive checked and measured, is answered by one
// helper process.
TEST(DriveList, HostPassAsksOneHelperProcess) {
  test_support::ForkGate gate;
  gate.release();  // the NAS answers too
  Answerers answerers;
  start_session(std::make_unique<HostMachine>(desktop_with(gate, answerers, milliseconds(5000))));
  std::vector<DriveRow> rows = list_drives(machine());
  set_session(nullptr);
  size_t usable = 0;
  for (const DriveRow& row : rows) usable += row.usable;
  EXPECT_GE(usable, 5u);
  std::set<int> pids = answerers.pids();
  EXPECT_EQ(pids.size(), 1u);
  EXPECT_EQ(pids.count(static_cast<int>(getpid())), 0u);
}

// A mount that hangs is listed as not answering once its time limit has
// passed, and the list goes on with the other drives: they are answered by
// one new helper, without waiting again.
TEST(DriveList, HostMountThatHangsIsNotAnswering) {
  test_support::ForkGate gate;
  Answerers answerers;
  // Long enough for a helper to start under load.
  const milliseconds limit(1000);
  start_session(std::make_unique<HostMachine>(desktop_with(gate, answerers, limit)));
  auto start = steady_clock::now();
  std::vector<DriveRow> rows = list_drives(machine());
  auto took = steady_clock::now() - start;
  auto list = nlohmann::json::parse(drive_list_json(rows));
  gate.release();
  int hung = 0;
  for (const auto& row : list) {
    bool nas = row["mount_point"] == "/mnt/nas";
    hung += nas;
    EXPECT_EQ(row["answering"], !nas) << row.dump();
    EXPECT_EQ(row["usable"], !nas) << row.dump();
    if (nas) {
      EXPECT_EQ(row["remote"], true);
    } else {
      EXPECT_EQ(row["size"], 4096000u) << row.dump();
    }
  }
  EXPECT_EQ(hung, 1);
  EXPECT_GE(took, limit);
  EXPECT_LT(took, 2 * limit);
  // The helper stuck at the NAS and the one that answered the rest.
  EXPECT_EQ(answerers.pids().size(), 2u);
  EXPECT_NE(drive_list_text(rows).find("K:     /mnt/nas"), std::string::npos);
  EXPECT_NE(drive_list_text(rows).find("remote, not answering"), std::string::npos);
  set_session(nullptr);
}

// The byte counts of the JSON list come exactly from the block counts the
// text's figures come from, also for a filesystem at the 64-bit edge: 2^52
// blocks of 4 KiB are cut to fit 64 bits of bytes, which the text shows
// as 16383P and the JSON as every byte of 2^64 - 4096.
TEST(DriveList, JsonBytesAreExactAndAgreeWithTheText) {
  struct Case {
    const char* name;
    uint64_t frsize, blocks, bavail;
    uint64_t size, available;
    const char* size_text;
  };
  const Case cases[] = {
      {"16 EiB, all free", 4096, uint64_t{1} << 52, uint64_t{1} << 52, UINT64_MAX - 4095,
       UINT64_MAX - 4095, "16E"},
      {"odd blocks past 2^53 bytes", 512, (uint64_t{1} << 45) + 3, 7, (uint64_t{1} << 54) + 1536,
       3584, "16.1P"},
  };
  std::string dir = test_support::temp_dir();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostOptions o;
    o.mountinfo = dir + "/mountinfo";
    test_support::write_file(o.mountinfo, "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n");
    o.meminfo = fixture("meminfo");
    o.sys_block = dir + "/block";
    o.exe_link = dir + "/exe";
    o.working_directory = "/";
    o.query_filesystem = [c](const char*, struct statvfs* out) {
      *out = {};
      out->f_frsize = out->f_bsize = c.frsize;
      out->f_blocks = c.blocks;
      out->f_bfree = out->f_bavail = c.bavail;
      return 0;
    };
    start_session(std::make_unique<HostMachine>(o));
    auto& host = dynamic_cast<HostMachine&>(machine());
    std::vector<DriveRow> rows = list_drives(host);
    auto list = nlohmann::json::parse(drive_list_json(rows));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["size"].get<uint64_t>(), c.size);
    EXPECT_EQ(list[0]["available"].get<uint64_t>(), c.available);
    EXPECT_EQ(list[0]["used"].get<uint64_t>(), c.size - c.available);
    EXPECT_EQ(rows[0].size_text, c.size_text);
    set_session(nullptr);
  }
}

TEST(ConfigFile, CurrentDirectoryInAnyCaseThenTheConfigDirectory) {
  std::string dir = test_support::temp_dir();
  std::string cwd = dir + "/cwd", xdg = dir + "/xdg", home = dir + "/home";
  for (const std::string& d :
       {cwd, xdg, xdg + "/kiv", home, home + "/.config", home + "/.config/kiv"})
    mkdir(d.c_str(), 0755);
  ConfigPlaces places{cwd, xdg, home};
  // Nowhere: the plain name, which then fails to open as before.
  EXPECT_EQ(find_config_file("KIV.CFG", places), "KIV.CFG");
  test_support::write_file(home + "/.config/kiv/kiv.cfg", "DETAIL\n");
  EXPECT_EQ(find_config_file("KIV.CFG", {cwd, "", home}), home + "/.config/kiv/kiv.cfg");
  EXPECT_EQ(find_config_file("KIV.CFG", {cwd, "relative", home}), home + "/.config/kiv/kiv.cfg");
  EXPECT_EQ(find_config_file("KIV.CFG", places), "KIV.CFG");  // XDG_CONFIG_HOME wins
  test_support::write_file(xdg + "/kiv/Kiv.Cfg", "DETAIL\n");
  EXPECT_EQ(find_config_file("KIV.CFG", places), xdg + "/kiv/Kiv.Cfg");
  mkdir((cwd + "/kiv.cfg").c_str(), 0755);  // a directory is no file
  EXPECT_EQ(find_config_file("KIV.CFG", places), xdg + "/kiv/Kiv.Cfg");
  test_support::write_file(cwd + "/kIV.cfg", "");
  EXPECT_EQ(find_config_file("KIV.CFG", places), cwd + "/kIV.cfg");
  test_support::write_file(cwd + "/KIV.CFG", "");
  EXPECT_EQ(find_config_file("KIV.CFG", places), cwd + "/KIV.CFG");
}

TEST(MachineProfiles, FileOrShippedName) {
  std::string dir = test_support::temp_dir();
  std::string installed = dir + "/share", built = dir + "/build";
  mkdir(installed.c_str(), 0755);
  mkdir(built.c_str(), 0755);
  test_support::write_file(installed + "/486dx.toml", "");
  test_support::write_file(built + "/486dx.toml", "");
  test_support::write_file(built + "/xt.toml", "");
  test_support::write_file(dir + "/own.toml", "");
  const std::vector<std::string> dirs{installed, built};
  std::string own = dir + "/own.toml";
  struct Case {
    std::string name, found;
  };
  const Case cases[] = {
      {own, own},
      {"486dx", installed + "/486dx.toml"},  // the first folder first
      {"486dx.toml", installed + "/486dx.toml"},
      {"xt", built + "/xt.toml"},
      {"nope", "nope"},
      {"sub/486dx", "sub/486dx"},
  };
  for (const Case& c : cases) EXPECT_EQ(find_machine_profile(c.name, dirs), c.found) << c.name;

  EXPECT_EQ(unknown_profile_problem("nope", dirs),
            "no machine profile nope: no such file nor shipped profile (486dx, xt)");
  EXPECT_EQ(unknown_profile_problem("nope", {dir + "/none"}),
            "no machine profile nope: no such file, and no profiles are shipped beside this "
            "program");
  // Paths, shipped names and what is there are for the reader to read.
  for (const std::string& name : {std::string("xt"), own, std::string("sub/nope"), dir})
    EXPECT_EQ(unknown_profile_problem(name, dirs), "") << name;
}

}  // namespace
}  // namespace platform
