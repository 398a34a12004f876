// Drive selection and the drive check on simulated machines: which drive a
// letter or a scan leads to, what is passed over, and the DOS and BIOS calls
// that decide it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "control/run_state.h"
#include "drive/select_drive.h"
#include "in_process_trace.h"
#include "probe/cdrom.h"
#include "support.h"

namespace {

using test_support::in_process_trace;

std::string drive(const std::string& letter, const std::string& keys = "") {
  return "[drives." + letter + "]\n" + keys;
}
std::string floppies(int count) { return "[bios]\nfloppies = " + std::to_string(count) + "\n"; }
std::string cdrom_at(int first, int count = 1) {
  return "[multiplex]\ncdrom_first = " + std::to_string(first) +
         "\ncdrom_count = " + std::to_string(count) + "\n";
}

const std::string kEmpty = "floppy = \"empty\"\n";
const std::string kUnreadable = "floppy = \"unreadable\"\n";
const std::string kNoFreeSpace = "free_space_fails = true\n";

// One floppy drive A with a disk, hard disks C and D.
const std::string kFloppyAndTwoDisks = floppies(1) + drive("A") + drive("C") + drive("D");
// Two floppy drives, A without a disk, B with one; hard disk C.
const std::string kEmptyAWithB = floppies(2) + drive("A", kEmpty) + drive("B") + drive("C");
// One floppy drive A without a disk; hard disk C.
const std::string kEmptyA = floppies(1) + drive("A", kEmpty) + drive("C");
// A CD-ROM drive E (0-based 4) between hard disks.
const std::string kCdromE = cdrom_at(4) + drive("C") + drive("D") + drive("E") + drive("F");

// Set up the machine and the run state as start-up leaves them, with the
// CD-ROM drive raised to 1 = A.
void start_machine(const std::string& profile, int16_t wrap_drive) {
  test_support::use_sim_machine(profile);
  kiv::the_run = kiv::run_state{};
  kiv::the_run.settings.wrap_drive = wrap_drive;
  kiv::probe_cdrom();
  kiv::the_run.sysinfo.cdrom_first = static_cast<uint16_t>(kiv::the_run.sysinfo.cdrom_first + 1);
}

struct selection_case {
  const char* name;
  std::string machine;
  char letter;
  int16_t scan_mode;
  int16_t wrap_drive;
  // Expected:
  int16_t drive;
  kiv::drive_status status;
  char letter_after;
  int16_t scan_after;
};

TEST(DriveSelection, LetterAndScanLeadToTheUsableDrive) {
  const int16_t C = 3, F = 1;  // wrap_drive: C, or A after SET FLOPPY
  const std::vector<selection_case> cases = {
      {"lower-case letter", kFloppyAndTwoDisks, 'd', 0, C, 4, 1, 'D', 0},
      {"digit 1 gives C", kFloppyAndTwoDisks, '1', 0, C, 3, 1, 'C', 0},
      {"empty program path gives C", kFloppyAndTwoDisks, '\0', 0, C, 3, 1, 'C', 0},
      {"character of 128 and above gives C", kFloppyAndTwoDisks, '\xC4', 0, C, 3, 1, 'C', 0},
      {"after Z: C", kFloppyAndTwoDisks, '[', 0, C, 3, 1, 'C', 0},
      {"after Z with SET FLOPPY: A", kFloppyAndTwoDisks, '[', 0, F, 1, 1, 'A', 0},
      {"absent Q wraps to C", kFloppyAndTwoDisks, 'Q', 0, C, 3, 1, 'C', 0},
      {"absent Q wraps to A with SET FLOPPY", kFloppyAndTwoDisks, 'q', 0, F, 1, 1, 'A', 0},
      {"B of a one-floppy machine", kFloppyAndTwoDisks, 'B', 0, C, 3, 1, 'C', 0},
      {"B of a two-floppy machine", kEmptyAWithB, 'B', 0, C, 2, 1, 'B', 0},
      {"empty A passed over to B", kEmptyAWithB, 'a', 0, C, 2, 1, 'B', 0},
      {"empty A, one floppy: C", kEmptyA, 'A', 0, C, 3, 1, 'C', 0},
      {"unreadable A still usable", floppies(1) + drive("A", kUnreadable) + drive("C"), 'A', 0, C,
       1, 1, 'A', 0},
      {"no floppy drives at all", floppies(0) + drive("A") + drive("C"), 'A', 0, C, 3, 1, 'C', 0},
      {"network drive", drive("C") + drive("F", "remote = true\n"), 'f', 0, C, 6, 2, 'F', 0},
      {"CD-ROM drive passed over", kCdromE, 'E', 0, C, 6, 1, 'F', 0},
      {"CD-ROM drive passed over by a scan", kCdromE, 'C', 5, C, 6, 1, 'F', 6},
      {"scan requested at the CD-ROM drive", kCdromE, 'e', 99, C, 6, 1, 'F', 6},
      {"CD-ROM reported as A is shown", cdrom_at(0) + floppies(1) + drive("A") + drive("C"), 'A', 0,
       C, 1, 1, 'A', 0},
      {"scan requested at D", kFloppyAndTwoDisks, 'd', 99, C, 4, 1, 'D', 4},
      {"scan requested below A starts at C", kFloppyAndTwoDisks, '1', 99, C, 3, 1, 'C', 3},
      {"running scan takes its drive, not the letter", kFloppyAndTwoDisks, 'C', 4, C, 4, 1, 'D', 4},
      {"running scan past D wraps to C", kFloppyAndTwoDisks, 'D', 5, C, 3, 1, 'C', 3},
      {"scan past Z goes on with C", kFloppyAndTwoDisks, 'D', 27, C, 3, 1, 'C', 3},
      {"scan past Z with SET FLOPPY goes on with A", kFloppyAndTwoDisks, 'D', 27, F, 1, 1, 'A', 1},
      {"scan past Z, SET FLOPPY, empty A: B", kEmptyAWithB, 'D', 27, F, 2, 1, 'B', 2},
      {"scan past Z, SET FLOPPY, empty A, one floppy: C", kEmptyA, 'D', 27, F, 3, 1, 'C', 3},
      {"free space refused: next numbers, letter and status kept",
       drive("C") + drive("F", "remote = true\n" + kNoFreeSpace) + drive("H"), 'F', 0, C, 8, 2, 'F',
       0},
      {"free space refused at Z wraps to C", drive("C") + drive("Z", kNoFreeSpace), 'Z', 0, F, 3, 1,
       'Z', 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_machine(c.machine, c.wrap_drive);
    kiv::the_run.drive_letter = c.letter;
    kiv::the_run.scan_mode = c.scan_mode;
    ASSERT_TRUE(kiv::select_drive());
    const auto& figures = kiv::the_run.drive_figures;
    EXPECT_EQ(figures.drive, c.drive);
    EXPECT_EQ(figures.status, c.status);
    EXPECT_EQ(kiv::the_run.drive_letter, c.letter_after);
    EXPECT_EQ(kiv::the_run.scan_mode, c.scan_after);
  }
}

TEST(DriveSelection, StoresTheFourValuesFromDos) {
  start_machine(drive("C",
                      "sectors_per_cluster = 64\nbytes_per_sector = 512\n"
                      "total_clusters = 4000000000\navail_clusters = 123456789\n"),
                3);
  kiv::the_run.drive_letter = 'C';
  ASSERT_TRUE(kiv::select_drive());
  const auto& figures = kiv::the_run.drive_figures;
  EXPECT_EQ(figures.sectors_per_cluster, 64u);
  EXPECT_EQ(figures.bytes_per_sector, 512u);
  EXPECT_EQ(figures.total_clusters, 4000000000u);
  EXPECT_EQ(figures.avail_clusters, 123456789u);
}

// The calls tell what was touched: B of a one-floppy machine never reaches
// DOS; a floppy without a disk costs exactly one sector read; a refused
// free-space call moves on with free-space calls alone.
TEST(DriveSelection, CallsMadeForEachDecision) {
  struct call_case {
    const char* name;
    std::string machine;
    char letter;
    std::vector<std::string> calls;
  };
  const std::string c_ok = "int 21.36 dl=3 -> ax=4 bx=1388 cx=200 dx=4e20";
  const std::vector<call_case> cases = {
      {"B of a one-floppy machine",
       kFloppyAndTwoDisks,
       'B',
       {"int 11 -> ax=0001", "int 21.4409 bl=3 -> cf=0 dx=0000", c_ok}},
      {"empty floppy",
       kEmptyA,
       'A',
       {"int 11 -> ax=0001", "int 21.4409 bl=1 -> cf=0 dx=0000", "int 13.02 dl=0 -> cf=1 ah=80",
        "int 11 -> ax=0001", "int 21.4409 bl=3 -> cf=0 dx=0000", c_ok}},
      {"unreadable floppy: DOS decides",
       floppies(2) + drive("A") + drive("B", kUnreadable + kNoFreeSpace) + drive("C"),
       'B',
       {"int 11 -> ax=0041", "int 21.4409 bl=2 -> cf=0 dx=0000", "int 13.02 dl=1 -> cf=1 ah=04",
        "int 21.36 dl=2 -> ax=ffff bx=0 cx=0 dx=0", c_ok}},
      {"refused free space: free-space calls alone",
       drive("C") + drive("F", "remote = true\n" + kNoFreeSpace) + drive("H"),
       'F',
       {"int 21.4409 bl=6 -> cf=0 dx=1000", "int 21.36 dl=6 -> ax=ffff bx=0 cx=0 dx=0",
        "int 21.36 dl=7 -> ax=ffff bx=0 cx=0 dx=0",
        "int 21.36 dl=8 -> ax=4 bx=1388 cx=200 dx=4e20"}},
      {"absent drive asks DOS only",
       drive("C") + drive("E"),
       'D',
       {"int 21.4409 bl=4 -> cf=1 dx=000f", "int 21.4409 bl=5 -> cf=0 dx=0000",
        "int 21.36 dl=5 -> ax=4 bx=1388 cx=200 dx=4e20"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_machine(c.machine, 3);
    in_process_trace trace;
    kiv::the_run.drive_letter = c.letter;
    ASSERT_TRUE(kiv::select_drive());
    EXPECT_EQ(trace.events("int "), c.calls);
  }
}

// A machine without a usable drive: every drive of the cycle fails once,
// then the selection gives up instead of going round for ever.
TEST(DriveSelection, NoUsableDriveFailsEachDriveOnce) {
  struct none_case {
    const char* name;
    std::string machine;
    char letter;
    int16_t scan_mode;
    int16_t wrap_drive;
    const char* counted;  // the call that marks a try
    size_t tries;         // how many such calls, each for another drive
  };
  const std::vector<none_case> cases = {
      {"no drives, from C", floppies(1) + "[drives]\n", 'C', 0, 3, "int 21.4409", 24},
      {"no drives, from D, SET FLOPPY", floppies(0) + "[drives]\n", 'D', 0, 1, "int 21.4409", 24},
      {"no drives, scan past Z, SET FLOPPY", floppies(2) + drive("A", kEmpty) + drive("B", kEmpty),
       'D', 27, 1, "int 21.4409", 26},
      {"no free space anywhere", drive("C", kNoFreeSpace) + drive("D", kNoFreeSpace), 'C', 0, 3,
       "int 21.36", 24},
      {"no free space from A on", floppies(1) + drive("A", kUnreadable + kNoFreeSpace), 'A', 0, 3,
       "int 21.36", 26},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_machine(c.machine, c.wrap_drive);
    in_process_trace trace;
    kiv::the_run.drive_letter = c.letter;
    kiv::the_run.scan_mode = c.scan_mode;
    EXPECT_FALSE(kiv::select_drive());
    auto tries = trace.events(c.counted);
    std::set<std::string> distinct(tries.begin(), tries.end());
    EXPECT_EQ(tries.size(), c.tries);
    EXPECT_EQ(distinct.size(), c.tries);
  }
}

TEST(DriveSelection, CheckDriveStatuses) {
  start_machine(floppies(2) + drive("A", kEmpty) + drive("B", kUnreadable) + drive("C") +
                    drive("N", "remote = true\n"),
                3);
  const std::vector<std::pair<char, kiv::drive_status>> expected = {
      {'a', 0}, {'b', 1}, {'c', 1}, {'D', 0}, {'n', 2}, {'@', 0}, {'[', 0}, {'1', 0}};
  for (auto [letter, status] : expected) EXPECT_EQ(kiv::check_drive(letter), status) << letter;
}

// The whole program on a machine with no usable drive: a clean end before
// graphics mode, with the start drive made current again.
TEST(DriveSelection, ProgramEndsCleanlyWithoutAnyDrive) {
  auto run = test_support::run_kiv(floppies(0) + "[drives]\n", {"c"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "No usable drive found\n");
  EXPECT_TRUE(run.events("gfx initgraph").empty());
  EXPECT_EQ(run.events("int 21.0e"), std::vector<std::string>{"int 21.0e dl=2"});
}

}  // namespace
