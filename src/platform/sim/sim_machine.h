// The simulated PC: every answer comes from a machine profile, and time is
// virtual unless a person watches it in a window.
#pragma once

#include <memory>
#include <string>

#include "platform/machine.h"
#include "platform/sim/profile.h"

namespace platform {

class SimMachine : public Machine {
 public:
  explicit SimMachine(Profile profile);

  const Profile& profile() const { return profile_; }

  uint8_t current_drive() override { return current_drive_; }
  void select_drive(uint8_t drive) override;
  pc::DosVersion dos_version() override { return {profile_.dos_major, profile_.dos_minor}; }
  pc::FreeSpace free_space(uint8_t drive) override;
  pc::IoctlRemote ioctl_remote(uint8_t drive) override;
  pc::Allocation allocate(uint32_t paragraphs) override;
  void release(uint16_t segment) override { (void)segment; }
  std::string program_path() override { return profile_.program_path; }
  std::optional<std::string> read_file(const char* name) override;
  uint16_t equipment() override;
  uint32_t memory_kb() override { return profile_.memory_kb; }
  pc::DiskStatus read_boot_sector(uint8_t drive, uint8_t* buffer) override;
  pc::CdromCheck cdrom_check() override { return {profile_.cdrom_count, profile_.cdrom_first}; }
  uint8_t windows_real_check() override { return profile_.windows_4680_al; }
  uint16_t windows_enhanced_check() override { return profile_.windows_1600_al; }
  uint16_t windows_startup(uint16_t dx, uint16_t di) override;
  void windows_exit(uint16_t cx) override { (void)cx; }
  bool mouse_installed() override { return profile_.mouse; }
  uint8_t cmos(uint8_t index) override;
  // What the CMOS bytes say, as on a DOS PC.
  uint32_t extended_memory_kb() override { return uint32_t{cmos(0x18)} << 8 | cmos(0x17); }
  // The program's block on a DOS PC.
  uint64_t program_footprint() override { return 158752; }
  uint16_t timer_idiv() override { return profile_.timer_ticks; }
  uint16_t timer_bsf() override { return profile_.timer_ticks; }
  uint64_t clock_hz() override { return 0; }
  uint16_t flags16_write_read(uint16_t value) override;
  uint32_t flags32_read() override { return eflags_; }
  uint32_t flags32_write_read(uint32_t value) override;
  pc::CpuidResult cpuid(uint32_t leaf) override;
  void fpu_init() override {}
  uint16_t fpu_status(uint16_t scratch) override;
  uint16_t fpu_control(uint16_t scratch) override;
  uint16_t fpu_infinity_compare() override;
  pc::LocalTime local_time(const Clock& clock) override;
  bool ega_screen() override { return profile_.ega; }
  GraphicsFailure graphics_failure() override { return profile_.graphics_fail; }
  uint64_t drawing_us(uint64_t pixels) override;
  std::vector<DriveDescription> describe_drives() const override;
  std::vector<InputEvent> typed_input() const override { return profile_.input; }

 private:
  const DriveProfile* drive(uint8_t number) const;
  Profile profile_;
  uint8_t current_drive_;
  uint32_t eflags_ = 0x00000002;
  uint64_t drawing_ns_ = 0;  // drawing time not yet a whole microsecond
};

// The simulated PC of a profile file; nothing, with `error` saying why, when
// the profile cannot be read. Every home's make_machine() builds it so.
std::unique_ptr<Machine> make_sim_machine(const std::string& profile_file, std::string& error);

}  // namespace platform
