// The drive check: unusable, local or remote.
#include "common/text.h"
#include "drive/select_drive.h"
#include "platform/pc.h"

namespace kiv {
namespace {

constexpr uint16_t kFloppiesPresent = 0x0001;  // equipment list bit 0
constexpr uint8_t kTimeOut = 0x80;             // INT 13h status: no disk answered

// Number of floppy drives in the equipment list (bits 6-7 plus one), or 0.
int16_t floppy_count() {
  uint16_t equipment = pc::bios_equipment();
  if ((equipment & kFloppiesPresent) == 0) return 0;
  return static_cast<int16_t>(((equipment >> 6) & 0x3) + 1);
}

// Whether the floppy drive (0 = A) has a disk: only a read that times out
// counts as none; any other failure leaves the decision to DOS.
bool floppy_has_disk(uint8_t unit) {
  uint8_t sector[512];
  pc::DiskStatus status = pc::bios_read_boot_sector(unit, sector);
  return !(status.carry && (status.ah & kTimeOut) != 0);
}

}  // namespace

// Tell an unusable, a local and a remote drive apart. Only A and B are
// touched physically; every other letter is a question to DOS.
drive_status check_drive(char letter) {
  const char upper = upper_ascii(letter);
  if (upper < 'A' || upper > 'Z') return kDriveUnusable;
  const bool floppy = upper == 'A' || upper == 'B';
  if (floppy) {
    int16_t floppies = floppy_count();
    if (floppies == 0 || (floppies == 1 && upper == 'B')) return kDriveUnusable;
  }
  pc::IoctlRemote remote = pc::dos_ioctl_remote(static_cast<uint8_t>(upper - 'A' + 1));
  if (remote.carry) return kDriveUnusable;
  if ((remote.dx & pc::kRemoteDriveBit) != 0) return kDriveRemote;
  if (floppy && !floppy_has_disk(static_cast<uint8_t>(upper - 'A'))) return kDriveUnusable;
  return kDriveLocal;
}

}  // namespace kiv
