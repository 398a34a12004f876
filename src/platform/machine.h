// A machine answers the PC services of pc.h: either this Linux host or a
// simulated PC described by a machine profile. The parts every machine shares
// (the clock, the keyboard buffer, the mouse driver's state, the display and
// the input script) live in Machine itself; the hardware answers are virtual.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/framebuffer.h"
#include "platform/keyboard_buffer.h"
#include "platform/pc.h"

namespace platform {

// One entry of an input script: at virtual millisecond `at_ms`, a key enters
// the keyboard buffer, the mouse takes a new state, or a snapshot is written.
struct InputEvent {
  enum class Kind { key, mouse, snapshot };
  Kind kind = Kind::key;
  uint64_t at_ms = 0;
  uint16_t code = 0;                       // key
  int16_t x = 0, y = 0;                    // mouse
  uint16_t buttons = 0;                    // mouse
  std::string path;                        // snapshot
};

// How a graphics registration or mode entry is made to fail (tests).
enum class GraphicsFailure { none, driver, trip, litt, init };

class Machine : public InputSink {
 public:
  Machine();
  ~Machine() override;

  // ---- hardware answers: each machine its own -------------------------------
  virtual uint8_t current_drive() = 0;
  virtual void select_drive(uint8_t drive) = 0;
  virtual pc::DosVersion dos_version() = 0;
  virtual pc::FreeSpace free_space(uint8_t drive) = 0;
  virtual pc::IoctlRemote ioctl_remote(uint8_t drive) = 0;
  virtual pc::Allocation allocate(uint32_t paragraphs) = 0;
  virtual void release(uint16_t segment) = 0;
  virtual std::string program_path() = 0;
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
  // Local time at the machine's clock.
  virtual pc::LocalTime local_time() = 0;
  // Graphics: the screen size the adapter gives and forced failures.
  virtual bool ega_screen() { return false; }
  virtual GraphicsFailure graphics_failure() { return GraphicsFailure::none; }
  // Drawing time charged per graphics call (simulated PC only).
  virtual void charge_drawing(uint64_t pixels) { (void)pixels; }
  // The memory the running program occupies, added to the largest free
  // block to give the memory free before it was loaded.
  virtual uint64_t program_footprint() { return 158752; }

  // ---- time -----------------------------------------------------------------
  // Virtual time: waits advance the clock at once. Real time: waits sleep.
  void set_virtual_time(bool on) { virtual_time_ = on; }
  bool virtual_time() const { return virtual_time_; }
  uint64_t now_us() const;
  void wait_us(uint64_t microseconds);
  // Advance the virtual clock without a wait (drawing time).
  void advance_us(uint64_t microseconds);
  // End a run at this virtual millisecond (trace `stop`, exit code 124).
  void set_until_ms(uint64_t ms) { until_ms_ = ms; }

  // ---- keyboard and mouse ---------------------------------------------------
  KeyboardBuffer& keyboard() { return keyboard_; }
  // A poll that changes nothing; spots a run that no longer advances in time.
  void poll();
  // Wait until a key is in the buffer; false when none can ever arrive.
  bool wait_for_key();
  void add_input(std::vector<InputEvent> events);
  bool more_input_pending() const;
  struct MouseDriver {
    bool visible = false;
    int16_t x = 0, y = 0;
    uint16_t buttons = 0;
  };
  MouseDriver& mouse_driver() { return mouse_; }
  void mouse_reset_state();

  // ---- snapshot of the first drive screen -----------------------------------
  // Write the screen as PNG once the first drive screen is complete, then
  // type the key that ends the program through its exit steps.
  void set_first_screen_snapshot(std::string path) { first_snapshot_ = std::move(path); }
  // Called on every keyboard peek: the first peek after one that already saw
  // a drawn screen, with drawing in between, sees a complete drive screen
  // (its clock drawn once).
  void on_key_peek();

  // ---- display --------------------------------------------------------------
  void set_display(std::unique_ptr<Display> display) { display_ = std::move(display); }
  Display* display() { return display_.get(); }
  bool open_display();
  void close_display();
  Framebuffer& framebuffer() { return framebuffer_; }

  // InputSink: what the display delivers.
  void key(uint16_t code) override;
  void mouse(int16_t x, int16_t y, uint16_t buttons) override;
  void close_requested() override;

  // Stop the whole run now: flush the trace, give back the display, exit.
  [[noreturn]] void end_run(int exit_code, const char* trace_line);

 protected:
  // Called whenever the virtual clock moved; applies due input events.
  void apply_due_input();
  bool display_open_ = false;

 private:
  void check_until();
  bool virtual_time_ = true;
  uint64_t virtual_us_ = 0;
  uint64_t real_start_us_ = 0;
  uint64_t last_trace_flush_us_ = 0;
  uint64_t until_ms_ = 24ull * 3600 * 1000;
  uint64_t idle_polls_ = 0;
  KeyboardBuffer keyboard_;
  MouseDriver mouse_;
  std::vector<InputEvent> input_;  // sorted by time
  size_t next_input_ = 0;
  std::string first_snapshot_;
  bool peeked_drawn_screen_ = false;
  uint64_t generation_at_peek_ = 0;
  std::unique_ptr<Display> display_;
  Framebuffer framebuffer_;
};

// The machine of this run.
Machine& machine();
void set_machine(std::unique_ptr<Machine> machine);
bool has_machine();

}  // namespace platform
