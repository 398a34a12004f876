// The template home's machine: a PC with nothing in it. No drives, no
// floppy, no memory, no mouse, no coprocessor, no Windows, no CD-ROM; the
// clock stands at midnight of 1 January 1980. Every service answers as a
// PC would that has none of these, so the program runs to its end (it finds
// no drive to show). A new home copies this folder and answers for real.
#pragma once

#include "platform/machine.h"

namespace platform {

class TemplateMachine : public Machine {
 public:
  uint8_t current_drive() override { return 2; }  // C
  void select_drive(uint8_t drive) override { (void)drive; }
  pc::DosVersion dos_version() override { return {0, 0}; }
  pc::FreeSpace free_space(uint8_t drive) override;
  pc::IoctlRemote ioctl_remote(uint8_t drive) override;
  pc::Allocation allocate(uint32_t paragraphs) override;
  void release(uint16_t segment) override { (void)segment; }
  uint64_t program_footprint() override { return 0; }
  uint16_t equipment() override;
  uint32_t memory_kb() override { return 0; }
  pc::DiskStatus read_boot_sector(uint8_t drive, uint8_t* buffer) override;
  pc::CdromCheck cdrom_check() override { return {0, 0}; }
  uint8_t windows_real_check() override { return 0x80; }
  uint16_t windows_enhanced_check() override { return 0x0000; }
  uint16_t windows_startup(uint16_t dx, uint16_t di) override;
  void windows_exit(uint16_t cx) override { (void)cx; }
  uint8_t cmos(uint8_t index) override;
  uint32_t extended_memory_kb() override { return 0; }
  uint16_t timer_idiv() override { return 0; }
  uint16_t timer_bsf() override { return 0; }
  uint64_t clock_hz() override { return 0; }
  uint16_t flags16_write_read(uint16_t value) override { return value; }
  uint32_t flags32_read() override { return 0; }
  uint32_t flags32_write_read(uint32_t value) override { return value; }
  pc::CpuidResult cpuid(uint32_t leaf) override;
  void fpu_init() override {}
  // No coprocessor: the store instructions leave the scratch word as it was.
  uint16_t fpu_status(uint16_t scratch) override { return scratch; }
  uint16_t fpu_control(uint16_t scratch) override { return scratch; }
  uint16_t fpu_infinity_compare() override { return 0; }

  std::string program_path() override { return "C:\\KIV.EXE"; }
  std::optional<std::string> read_file(const char* name) override;
  bool mouse_installed() override { return false; }
  pc::LocalTime local_time(const Clock& clock) override;
  std::vector<DriveDescription> describe_drives() const override { return {}; }
};

}  // namespace platform
