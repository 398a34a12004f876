#include "platform/linux/floppy_drives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

constexpr uint8_t kStatusOk = 0x00;
constexpr uint8_t kStatusSectorNotFound = 0x04;
constexpr uint8_t kStatusTimeOut = 0x80;
constexpr size_t kSectorSize = 512;

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

unsigned count_floppy_drives(const std::string& sys_block_dir) {
  if (!exists(sys_block_dir + "/fd0")) return 0;
  return exists(sys_block_dir + "/fd1") ? 2 : 1;
}

uint8_t read_first_sector(const std::string& device, uint8_t* buffer) {
  int fd = ::open(device.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // No medium, no such drive, or a drive that would not open: as DOS sees
    // it, the drive did not answer in time.
    return kStatusTimeOut;
  }
  size_t got = 0;
  int error = 0;
  while (got < kSectorSize) {
    ssize_t n = ::read(fd, buffer + got, kSectorSize - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got == kSectorSize) return kStatusOk;
  return error == ENOMEDIUM || error == ENXIO ? kStatusTimeOut : kStatusSectorNotFound;
}

}  // namespace platform
