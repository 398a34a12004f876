// The machine's floppy drives: how many the kernel knows (fd0, fd1) and a
// read of the first sector of one, as the BIOS disk service does it.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Floppy drives under a sysfs block directory ("/sys/block"): 0, 1 or 2.
unsigned count_floppy_drives(const std::string& sys_block_dir);

// Read the first 512 bytes of a floppy device ("/dev/fd0") into `buffer`.
// Returns the BIOS status: 0 when read, 80h (time-out) when no disk is in
// the drive or the drive does not answer, 04h when a disk is there but the
// sector cannot be read.
uint8_t read_first_sector(const std::string& device, uint8_t* buffer);

}  // namespace platform
