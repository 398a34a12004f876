/*
 * Answers the PC services a simulated machine is asked for, each from the Profile it was built
 * with, so that one TOML file decides what the program finds. Only three values change as the
 * program runs: the current drive, the EFLAGS bits last written and the nanoseconds of drawing
 * time not yet returned. Drives are looked up in the profile's map, which is indexed 1 for A;
 * services that number drives from 0 for A add one first.
 */
#include "platform/sim/sim_machine.h"

#include <strings.h>

#include <cstring>
#include <ctime>

#include "platform/clock.h"
#include "platform/host_files.h"
#include "platform/local_time.h"
#include "platform/pc_encoding.h"

namespace platform {
namespace {

constexpr uint32_t kAlignmentCheck = 0x00040000;  // AC, bit 18
constexpr uint32_t kCpuidFlag = 0x00200000;       // ID, bit 21

// Copies 4 bytes in host byte order; the 12-character vendor check keeps offsets 0, 4 and 8 in
// range.
uint32_t text_word(const std::string& text, size_t at) {
  uint32_t word = 0;
  std::memcpy(&word, text.data() + at, 4);
  return word;
}

}  // namespace

SimMachine::SimMachine(Profile profile)
    : profile_(std::move(profile)), current_drive_(profile_.current_drive) {}

// `number` counts from 1 for A; 0, or any drive the profile does not list, gives nullptr.
const DriveProfile* SimMachine::drive(uint8_t number) const {
  auto found = profile_.drives.find(number);
  return found == profile_.drives.end() ? nullptr : &found->second;
}

void SimMachine::select_drive(uint8_t drive_number) {
  // As DOS does: a drive that does not exist leaves the current one.
  if (drive(static_cast<uint8_t>(drive_number + 1))) current_drive_ = drive_number;
}

// The number is passed unchanged (1 is A), so 0 always misses; a missing drive and one set to fail
// both answer kNoSuchDrive with zeros.
pc::FreeSpace SimMachine::free_space(uint8_t number) {
  const DriveProfile* d = drive(number);
  if (!d || d->free_space_fails) return {kNoSuchDrive, 0, 0, 0};
  return {d->sectors_per_cluster, d->avail_clusters, d->bytes_per_sector, d->total_clusters};
}

pc::IoctlRemote SimMachine::ioctl_remote(uint8_t number) {
  const DriveProfile* d = drive(number);
  if (!d) return {true, kErrorInvalidDrive};
  return {false, static_cast<uint16_t>(d->remote ? kRemoteDriveBit : 0x0000)};
}

// The profile fixes the answer whatever is asked: granted gives segment 0x2000 with exactly the
// paragraphs requested, and shortage fails with the configured largest free block.
pc::Allocation SimMachine::allocate(uint32_t paragraphs) {
  switch (profile_.allocation) {
    case Profile::Allocation::damaged:
      return {true, 7, 0};
    case Profile::Allocation::granted:
      return {false, 0x2000, paragraphs};
    case Profile::Allocation::shortage:
      break;
  }
  return {true, 8, profile_.largest_free_paragraphs};
}

uint16_t SimMachine::equipment() { return equipment_word(profile_.floppies); }

// `number` counts from 0 for A, hence the +1; the buffer must hold 512 bytes.
pc::DiskStatus SimMachine::read_boot_sector(uint8_t number, uint8_t* buffer) {
  const DriveProfile* d = drive(static_cast<uint8_t>(number + 1));
  if (!d || d->floppy == DriveProfile::Floppy::empty) return {true, 0x80};
  if (d->floppy == DriveProfile::Floppy::unreadable) return {true, 0x04};
  std::memset(buffer, 0, 512);
  return {false, 0x00};
}

uint16_t SimMachine::windows_startup(uint16_t dx, uint16_t di) {
  (void)dx;
  (void)di;
  return profile_.windows_1605_cx;
}

uint8_t SimMachine::cmos(uint8_t index) { return cmos_byte(index, profile_.cmos_ext_kb); }

uint16_t SimMachine::flags16_write_read(uint16_t value) {
  const std::string& kind = profile_.cpu_flags;
  if (kind == "8086") return static_cast<uint16_t>(value | 0xF000);  // 12-15 stuck at 1
  if (kind == "286") return static_cast<uint16_t>(value & 0x0FFF);  // 12-15 stuck at 0 in real mode
  return static_cast<uint16_t>(value & 0x7FFF);                     // bit 15 reserved
}

uint32_t SimMachine::flags32_write_read(uint32_t value) {
  uint32_t writable = ~(kAlignmentCheck | kCpuidFlag);
  if (profile_.cpu_flags == "486") writable |= kAlignmentCheck;
  if (profile_.cpu_flags == "cpuid") writable |= kAlignmentCheck | kCpuidFlag;
  // Bits the CPU kind cannot change keep what eflags_ held: on "486", writing 0x00240000 over a
  // zero eflags_ gives 0x00040000, with AC taken and ID dropped.
  eflags_ = (value & writable) | (eflags_ & ~writable);
  return eflags_;
}

pc::CpuidResult SimMachine::cpuid(uint32_t leaf) {
  if (leaf == 0) {
    const std::string& v = profile_.vendor;
    return {profile_.max_leaf, text_word(v, 0), text_word(v, 8), text_word(v, 4)};
  }
  // The family goes in bits 8 to 11, so family 5 gives 0x500; a max_leaf of 0 makes leaf 1 zero,
  // like any unknown leaf.
  if (leaf == 1 && profile_.max_leaf >= 1) return {(profile_.family & 0x0F) << 8, 0, 0, 0};
  return {0, 0, 0, 0};
}

uint16_t SimMachine::fpu_status(uint16_t scratch) {
  // Without a coprocessor nothing is stored and the scratch stays as it was.
  return profile_.fpu == "none" ? scratch : 0x0000;
}

uint16_t SimMachine::fpu_control(uint16_t scratch) {
  return profile_.fpu == "none" ? scratch : 0x037F;
}

uint16_t SimMachine::fpu_infinity_compare() {
  // An 80287 closes infinity projectively (the two compare equal: C3);
  // an 80387 affinely (-inf below +inf: C0).
  return profile_.fpu == "287" ? 0x4000 : 0x0100;
}

pc::LocalTime SimMachine::local_time(const Clock& clock) {
  // Whole seconds only: 2.9 seconds of clock time add 2 to the start.
  std::time_t t = static_cast<std::time_t>(profile_.clock_start +
                                           static_cast<int64_t>(clock.now_us() / 1'000'000));
  return to_local_time(t);
}

uint64_t SimMachine::drawing_us(uint64_t pixels) {
  // Nanoseconds carry over between calls so that no fraction is lost: with call_us 60 and pixel_ns
  // 40, 10 pixels make 60400 ns, so 60 us are returned and 400 ns are kept.
  drawing_ns_ += uint64_t{profile_.call_us} * 1000 + pixels * profile_.pixel_ns;
  uint64_t whole_us = drawing_ns_ / 1000;
  drawing_ns_ %= 1000;
  return whole_us;
}

std::optional<std::string> SimMachine::read_file(const char* name) {
  // A profile with a [files] table holds every file there is; without one
  // the files come from the working directory.
  // DOS file names know no case.
  if (!profile_.files_given) return read_host_file(name);
  // The first name in the map's order that matches without case wins.
  for (const auto& [file_name, contents] : profile_.files)
    if (strcasecmp(file_name.c_str(), name) == 0) return contents;
  return std::nullopt;
}

std::vector<DriveDescription> SimMachine::describe_drives() const {
  std::vector<DriveDescription> drives;
  for (const auto& [number, d] : profile_.drives) {
    DriveDescription row;
    row.letter = static_cast<char>('@' + number);
    row.floppy = number <= 2;
    // The CD-ROM extensions' drive letters: a run from the first one.
    int first = profile_.cdrom_first + 1;
    row.cdrom = number >= first && number < first + profile_.cdrom_count;
    row.remote = d.remote;
    drives.push_back(row);
  }
  return drives;
}

std::unique_ptr<Machine> make_sim_machine(const std::string& profile_file, std::string& error) {
  auto profile = load_profile(profile_file, error);
  if (!profile) return nullptr;
  return std::make_unique<SimMachine>(std::move(*profile));
}

}  // namespace platform
