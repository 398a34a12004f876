// A machine answers the PC services of pc.h: this Linux host, a simulated PC
// described by a machine profile, or the PC the program runs on. It gives
// only the answers; the session (session.h) keeps the clock, the keyboard,
// the mouse driver, the input script and the picture that all machines share.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/input_script.h"
#include "platform/pc.h"

namespace platform {

// What a machine says one of its drive letters is (the drive list).
struct DriveDescription {
  char letter = 'C';
  std::string mount_point;  // empty on a simulated PC and for an empty floppy drive
  std::string fs_type;      // empty on a simulated PC
  bool floppy = false;
  bool cdrom = false;
  bool remote = false;
  bool not_answering = false;  // set after the figures were asked for (host only)
};

// How a graphics registration or mode entry is made to fail (tests).
enum class GraphicsFailure { none, driver, trip, litt, init };

class Machine {
 public:
  virtual ~Machine() = default;

  // The services of the table, each answered by every machine: a machine
  // without one of them cannot be made.
  using DosVersion = pc::DosVersion;
  using FreeSpace = pc::FreeSpace;
  using IoctlRemote = pc::IoctlRemote;
  using Allocation = pc::Allocation;
  using DiskStatus = pc::DiskStatus;
  using CdromCheck = pc::CdromCheck;
  using CpuidResult = pc::CpuidResult;
#define KIV_MACHINE_ANSWER(Ret, call, answer, parameters, arguments, trace_line) \
  virtual Ret answer parameters = 0;
  KIV_PC_SERVICES(KIV_MACHINE_ANSWER)
#undef KIV_MACHINE_ANSWER

  // The program's path as DOS gives it to a C program.
  virtual std::string program_path() = 0;
  // The whole contents of a file in the program's directory, or nothing when
  // it cannot be opened.
  virtual std::optional<std::string> read_file(const char* name) = 0;
  // True when a mouse driver is installed (INT 33h answers).
  virtual bool mouse_installed() = 0;
  // Local time at the machine's clock, the run's clock standing at `clock`.
  virtual pc::LocalTime local_time(const Clock& clock) = 0;
  // Microseconds until local_time turns to its next second. A clock that
  // runs with the run's clock turns on its whole seconds.
  virtual uint64_t clock_second_left_us(const Clock& clock) {
    return 1'000'000 - clock.now_us() % 1'000'000;
  }
  // Graphics: the screen size the adapter gives and forced failures.
  virtual bool ega_screen() { return false; }
  virtual GraphicsFailure graphics_failure() { return GraphicsFailure::none; }
  // Microseconds a graphics call touching `pixels` pixels takes (0: none
  // charged, the drawing takes the time it really takes).
  virtual uint64_t drawing_us(uint64_t pixels) {
    (void)pixels;
    return 0;
  }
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
  // The title naming what the screen shows (`text`, "D: /srv/data (ext4)")
  // for the window or terminal; empty: a DOS PC, whose display keeps "KIV".
  virtual std::string title(const std::string& text) {
    (void)text;
    return "";
  }

  // ---- What the command line asks of the machine before the program runs --

  // Its drive letters in order, described for the drive list.
  virtual std::vector<DriveDescription> describe_drives() const = 0;
  // The drive list is about to check and measure every drive: a machine
  // that can ask all its filesystems at once does so now.
  virtual void survey_drives() {}
  // True when the drive's (1 = A) filesystem stopped answering.
  virtual bool not_answering(uint8_t number) const {
    (void)number;
    return false;
  }
  // The DRIVE argument of the command line as the program is to get it, or
  // nothing with `error` saying why it names no drive. A DOS PC takes any
  // letter (the program moves on from an absent one).
  virtual std::optional<std::string> drive_argument(const std::string& argument,
                                                    std::string& error) {
    (void)error;
    return argument;
  }
  // The program is about to run and show a drive, whose speed line asks
  // for the clock rate: a machine that measures it for real may begin now,
  // beside the start, rather than all at once when asked.
  virtual void measure_clock_ahead() {}
  // Keys and mouse events the machine's own description types.
  virtual std::vector<InputEvent> typed_input() const { return {}; }
};

// The machine a command line asks for: the simulated PC of the profile file
// when one is named, else this home's own machine. Nothing, with `error`
// saying why, when the profile cannot be read. Each home defines it.
std::unique_ptr<Machine> make_machine(const std::string& profile_file, std::string& error);

}  // namespace platform
