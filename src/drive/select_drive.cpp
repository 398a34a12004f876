// Drive selection: from the drive asked for (or a running scan) to the next
// drive that passes the check and whose free space DOS reports.
#include "drive/select_drive.h"

#include "common/text.h"
#include "control/run_state.h"
#include "platform/pc.h"

namespace kiv {
namespace {

constexpr int16_t kDriveA = 1;
constexpr int16_t kDriveC = 3;
constexpr int16_t kDriveZ = 26;

// Drive numbers that failed during one selection, one bit each.
struct drive_set {
  uint32_t bits = 0;

  void add(int16_t drive) {
    if (drive >= kDriveA && drive <= kDriveZ) bits |= uint32_t{1} << drive;
  }
  // True when every drive from `first` to Z has failed.
  bool covers(int16_t first) const {
    for (int16_t drive = first; drive <= kDriveZ; ++drive)
      if ((bits & uint32_t{1} << drive) == 0) return false;
    return true;
  }
};

// The drive after Z: C, or A after SET FLOPPY. The settings hold only those
// two; anything else counts as C, so that the cycle always lies within A..Z.
int16_t wrap_drive() {
  int16_t wrap = the_run.settings.wrap_drive;
  return wrap >= kDriveA && wrap <= kDriveZ ? wrap : kDriveC;
}

// The drive number of a character: A..Z (either case) give 1..26, the
// character before A gives 0, lower codes and codes of 128 and above give
// negative numbers, the characters after Z 27 and more.
int16_t drive_number(char letter) {
  return static_cast<int16_t>(static_cast<int8_t>(upper_ascii(letter)) - 64);
}

// The drive to try next: from the letter asked for or from a running scan,
// brought into the range A..Z. Updates scan_mode as a scan goes on.
int16_t next_candidate() {
  run_state& run = the_run;
  int16_t drive = drive_number(run.drive_letter);
  if (run.scan_mode > 0) {
    if (run.scan_mode == kScanRequested) {
      // A scan asked for below A starts at C, like the plain request would.
      if (drive < kDriveA) drive = kDriveC;
      run.scan_mode = drive;
    } else {
      drive = run.scan_mode;
      run.scan_mode = static_cast<int16_t>(run.scan_mode + 1);
    }
  }
  if (drive > kDriveZ) {
    drive = wrap_drive();
    if (run.scan_mode > 0) run.scan_mode = static_cast<int16_t>(drive + 1);
  } else if (drive < kDriveA) {
    drive = kDriveC;
  }
  return drive;
}

// Check one candidate: the first CD-ROM drive (unless it is A) and drives
// that fail the check are passed over. Sets drive_letter and status.
bool candidate_usable(int16_t drive) {
  run_state& run = the_run;
  if (drive > kDriveA && drive == run.sysinfo.cdrom_first) return false;
  run.drive_letter = drive_char(drive);
  run.drive_figures.status = check_drive(run.drive_letter);
  return run.drive_figures.status != kDriveUnusable;
}

}  // namespace

// Where a present-day system mounts the drive and its filesystem type;
// nothing on DOS.
void read_drive_mount(drive_figures& figures) {
  const pc::DriveMount mount = pc::drive_mount(static_cast<uint8_t>(figures.drive));
  copy_tail(figures.mount_point, kMountPointSize, mount.mount_point);
  copy_text(figures.fs_type, kFsTypeSize, mount.fs_type);
}

// Find a usable drive and read its free space. A drive letter that fails is
// passed over to the next one, wrapping after Z; once every drive of that
// cycle has failed, the machine has nothing to show and the answer is false.
bool select_drive() {
  run_state& run = the_run;
  drive_figures& figures = run.drive_figures;

  drive_set unusable;
  int16_t drive = next_candidate();
  while (!candidate_usable(drive)) {
    unusable.add(drive);
    if (unusable.covers(wrap_drive())) return false;
    run.drive_letter = drive_char(static_cast<int16_t>(drive + 1));
    drive = next_candidate();
  }

  // DOS may still refuse the drive: the following drive numbers are then
  // asked for their free space alone, wrapping to C, with drive_letter and
  // status left as the failing drive's.
  drive_set refused;
  pc::FreeSpace space = pc::dos_free_space(static_cast<uint8_t>(drive));
  while (space.sectors_per_cluster == pc::kNoSuchDrive) {
    refused.add(drive);
    if (refused.covers(kDriveC)) return false;
    drive = static_cast<int16_t>(drive + 1);
    if (drive > kDriveZ) drive = kDriveC;
    space = pc::dos_free_space(static_cast<uint8_t>(drive));
  }

  figures.drive = drive;
  figures.sectors_per_cluster = space.sectors_per_cluster;
  figures.avail_clusters = space.avail_clusters;
  figures.bytes_per_sector = space.bytes_per_sector;
  figures.total_clusters = space.total_clusters;
  figures.reserved_clusters = space.reserved_clusters;
  read_drive_mount(figures);
  if (run.scan_mode > 0) run.scan_mode = drive;
  return true;
}

char drive_char(int16_t drive) { return static_cast<char>(drive + 64); }

}  // namespace kiv
