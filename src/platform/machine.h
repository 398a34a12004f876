// A machine answers the PC services of pc.h: this Linux host, a simulated PC
// described by a machine profile, or the PC the program runs on. It gives
// only the answers; the session (session.h) keeps the clock, the keyboard,
// the mouse driver, the input script and the picture that all machines share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/pc.h"

namespace platform {

class Clock;

// How a graphics registration or mode entry is made to fail (tests).
enum class GraphicsFailure { none, driver, trip, litt, init };

class Machine {
 public:
  virtual ~Machine() = default;

  virtual uint8_t current_drive() = 0;
  virtual void select_drive(uint8_t drive) = 0;
  virtual pc::DosVersion dos_version() = 0;
  virtual pc::FreeSpace free_space(uint8_t drive) = 0;
  virtual pc::IoctlRemote ioctl_remote(uint8_t drive) = 0;
  virtual pc::Allocation allocate(uint32_t paragraphs) = 0;
  virtual void release(uint16_t segment) = 0;
  virtual std::string program_path() = 0;
  // The whole contents of a file in the program's directory, or nothing when
  // it cannot be opened.
  virtual std::optional<std::string> read_file(const char* name) = 0;
  virtual uint16_t equipment() = 0;
  virtual uint32_t memory_kb() = 0;
  virtual pc::DiskStatus read_boot_sector(uint8_t drive, uint8_t* buffer) = 0;
  virtual pc::CdromCheck cdrom_check() = 0;
  virtual uint8_t windows_real_check() = 0;
  virtual uint16_t windows_enhanced_check() = 0;
  virtual uint16_t windows_startup(uint16_t dx, uint16_t di) = 0;
  virtual void windows_exit(uint16_t cx) = 0;
  virtual bool mouse_installed() = 0;
  virtual uint8_t cmos(uint8_t index) = 0;
  // Extended memory in K, widened; by default what the CMOS bytes say.
  virtual uint32_t extended_memory_kb() { return uint32_t{cmos(0x18)} << 8 | cmos(0x17); }
  virtual uint16_t timer_idiv() = 0;
  virtual uint16_t timer_bsf() = 0;
  virtual uint64_t clock_hz() = 0;
  virtual uint16_t flags16_write_read(uint16_t value) = 0;
  virtual uint32_t flags32_read() = 0;
  virtual uint32_t flags32_write_read(uint32_t value) = 0;
  virtual pc::CpuidResult cpuid(uint32_t leaf) = 0;
  virtual void fpu_init() = 0;
  virtual uint16_t fpu_status(uint16_t scratch) = 0;
  virtual uint16_t fpu_control(uint16_t scratch) = 0;
  virtual uint16_t fpu_infinity_compare() = 0;
  // Local time at the machine's clock, the run's clock standing at `clock`.
  virtual pc::LocalTime local_time(const Clock& clock) = 0;
  // Graphics: the screen size the adapter gives and forced failures.
  virtual bool ega_screen() { return false; }
  virtual GraphicsFailure graphics_failure() { return GraphicsFailure::none; }
  // Microseconds a graphics call touching `pixels` pixels takes (0: none
  // charged, the drawing takes the time it really takes).
  virtual uint64_t drawing_us(uint64_t pixels) {
    (void)pixels;
    return 0;
  }
  // The memory the running program occupies, added to the largest free
  // block to give the memory free before it was loaded.
  virtual uint64_t program_footprint() { return 158752; }
  // Facts of a present-day system (see pc.h); a DOS PC has none.
  virtual std::string system_name() { return ""; }
  virtual std::string processor_brand() { return ""; }
  virtual uint64_t system_memory_bytes() { return 0; }
  virtual std::string mount_point(uint8_t drive) {
    (void)drive;
    return "";
  }
  virtual std::string fs_type(uint8_t drive) {
    (void)drive;
    return "";
  }
  // True when the drive (1 = A) did not answer within the time limit and has
  // not answered since.
  virtual bool drive_not_answering(uint8_t drive) const {
    (void)drive;
    return false;
  }
  // The title naming what the screen shows (`text`, "D: /srv/data (ext4)")
  // for the window or terminal; empty: a DOS PC, whose display keeps "KIV".
  virtual std::string title(const std::string& text) {
    (void)text;
    return "";
  }
};

}  // namespace platform
