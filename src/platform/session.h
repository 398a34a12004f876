// One run of the program: the machine that answers the PC services, with the
// parts every kind of machine shares around it: the clock, the keyboard
// buffer, the mouse driver's state, the input script and the picture. The
// session moves time on, applies scripted input as it falls due and lets the
// display deliver what a person does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/display/display.h"
#include "platform/input_script.h"
#include "platform/keyboard_buffer.h"
#include "platform/machine.h"
#include "platform/video.h"

namespace platform {

struct MouseDriver {
  bool visible = false;
  int16_t x = 0, y = 0;
  uint16_t buttons = 0;
};

class Session : public InputSink {
 public:
  explicit Session(std::unique_ptr<Machine> machine);
  ~Session() override;

  Machine& machine() { return *machine_; }
  Clock& clock() { return clock_; }
  KeyboardBuffer& keyboard() { return keyboard_; }
  MouseDriver& mouse_driver() { return mouse_; }
  Video& video() { return video_; }
  Framebuffer& framebuffer() { return video_.framebuffer(); }

  void add_input(std::vector<InputEvent> events);

  // Wait: in virtual time the clock moves on at once, in real time it sleeps
  // while the display stays live. Short real waits are slept together (see
  // session.cpp).
  void wait_us(uint64_t microseconds);
  // Move the virtual clock on without a wait (drawing time).
  void advance_us(uint64_t microseconds);
  // A poll that changes nothing; ends a run that no longer moves in time.
  void poll();
  // Wait until a key is in the buffer; false when none can ever arrive.
  bool wait_for_key();
  // The program looked at the keyboard; the harness may watch for this.
  void key_peeked();
  void set_key_peek_watch(std::function<void()> watch) { key_peek_watch_ = std::move(watch); }

  void mouse_reset_state();
  // Type the key that leads the program out through its own exit steps.
  void type_exit_key();

  // How the run ends early (its end time passed, frozen): the harness says.
  using Stop = void (*)(int exit_code, const char* trace_line);
  void set_stop(Stop how) { stop_ = how; }
  [[noreturn]] void stop(int exit_code, const char* trace_line);

  // InputSink: what the display delivers.
  void key(uint16_t code) override;
  void mouse(int16_t x, int16_t y, uint16_t buttons) override;
  void close_requested() override;

 private:
  void apply_due_input();
  void check_until();
  void sleep_owed();
  int64_t sleep_batch_us() const;
  void flush_trace();
  uint64_t next_input_us() const;
  std::unique_ptr<Machine> machine_;
  Clock clock_;
  KeyboardBuffer keyboard_;
  MouseDriver mouse_;
  InputScript input_;
  Video video_;
  std::function<void()> key_peek_watch_;
  Stop stop_ = nullptr;
  uint64_t last_trace_flush_us_ = 0;
  // Real time: waits the program made that have not been slept yet (below
  // 0 when a sleep ran over), and whether input arrived during the sleep.
  int64_t owed_us_ = 0;
  bool input_arrived_ = false;
  // Since when the picture has stood at this generation (real time).
  uint64_t still_generation_ = 0;
  uint64_t still_since_us_ = 0;
};

// The session of this run.
Session& session();
void set_session(std::unique_ptr<Session> session);
bool has_session();
// Start a session for `machine` (tests and tools).
Session& start_session(std::unique_ptr<Machine> machine);
// The machine of this run.
inline Machine& machine() { return session().machine(); }

}  // namespace platform
