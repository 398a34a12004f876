/*
 * Implements the run's clock, input script and display pumping for a machine, plus the
 * process-wide slot that holds the current machine. Time is either real, counted on the monotonic
 * clock from construction, or virtual, moved only by advance_us. Each way of passing time
 * (advance_us, wait_us, poll, wait_for_key) delivers due scripted input through apply_due_input
 * and may end the run. end_run flushes the trace, closes the display and exits the process, so it
 * never returns.
 */
#include "platform/machine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/display/png.h"
#include "platform/monotonic.h"
#include "platform/trace.h"

namespace platform {
namespace {

uint64_t steady_us() { return monotonic_ns() / 1000; }

// Polls in a row without the clock moving before a run counts as frozen.
constexpr uint64_t kFrozenPolls = 20'000'000;
// The key the platform types to end a run through the program's exit steps.
constexpr uint16_t kEscape = 0x011B;

std::unique_ptr<Machine>& machine_slot() {
  static std::unique_ptr<Machine> slot;
  return slot;
}

}  // namespace

Machine::Machine() : real_start_us_(steady_us()) {}
Machine::~Machine() = default;

uint64_t Machine::now_us() const {
  // In virtual time the clock is virtual_us_ alone; in real time it is the microseconds since this
  // machine was built.
  return virtual_time_ ? virtual_us_ : steady_us() - real_start_us_;
}

void Machine::advance_us(uint64_t microseconds) {
  if (!virtual_time_ || microseconds == 0) return;
  virtual_us_ += microseconds;
  // Moving the clock counts as progress, so poll's frozen-run count starts over.
  idle_polls_ = 0;
  apply_due_input();
  check_until();
}

void Machine::wait_us(uint64_t microseconds) {
  if (virtual_time_) {
    advance_us(microseconds);
    if (display_open_ && display_) display_->pump(framebuffer_, *this);
    return;
  }
  uint64_t deadline = now_us() + microseconds;
  // A watched run writes its trace out as it goes, so that it can be
  // followed while the program runs.
  if (deadline >= last_trace_flush_us_ + 100'000) {
    trace().flush();
    last_trace_flush_us_ = deadline;
  }
  for (;;) {
    apply_due_input();
    if (display_open_ && display_) display_->pump(framebuffer_, *this);
    uint64_t now = now_us();
    if (now >= deadline) break;
    // Slices of at most 4 ms keep input and the display served during a long wait; a 10 ms wait
    // sleeps 4, 4, then 2.
    uint64_t slice = std::min<uint64_t>(deadline - now, 4000);
    std::this_thread::sleep_for(std::chrono::microseconds(slice));
  }
  idle_polls_ = 0;
  check_until();
}

void Machine::check_until() {
  if (now_us() / 1000 >= until_ms_) end_run(124, "stop");
}

void Machine::poll() {
  if (display_open_ && display_) display_->pump(framebuffer_, *this);
  if (!virtual_time_) {
    apply_due_input();
    return;
  }
  // In virtual time, polling alone never moves the clock, so 20 million polls in a row without
  // advance_us or wait_us end the run with code 124.
  if (++idle_polls_ > kFrozenPolls) {
    std::fprintf(stderr,
                 "kiv: the simulated PC made no progress in time after %llu polls; "
                 "ending the run\n",
                 static_cast<unsigned long long>(kFrozenPolls));
    end_run(124, "stop");
  }
}

bool Machine::wait_for_key() {
  for (;;) {
    if (!keyboard_.empty()) return true;
    if (virtual_time_) {
      // Jump to the next scripted event; with none left no key can come,
      // unless a person at an open display may still type one.
      if (next_input_ < input_.size()) {
        uint64_t at_us = input_[next_input_].at_ms * 1000;
        // The step is clamped to zero for an event already due; apply_due_input then delivers it.
        advance_us(at_us > virtual_us_ ? at_us - virtual_us_ : 0);
        apply_due_input();
        continue;
      }
      if (!(display_open_ && display_)) return false;
      wait_us(10'000);
    } else {
      // With no display and no scripted event left, no key can arrive, so the caller gets false
      // instead of waiting forever.
      if (!(display_open_ && display_) && next_input_ >= input_.size()) return false;
      wait_us(5'000);
    }
  }
}

void Machine::add_input(std::vector<InputEvent> events) {
  input_.insert(input_.end(), events.begin(), events.end());
  // Only the undelivered tail is sorted, stably, so events with equal times keep their order of
  // arrival.
  std::stable_sort(input_.begin() + static_cast<std::ptrdiff_t>(next_input_), input_.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.at_ms < b.at_ms; });
  apply_due_input();
}

bool Machine::more_input_pending() const { return next_input_ < input_.size(); }

void Machine::apply_due_input() {
  uint64_t now_ms = now_us() / 1000;
  while (next_input_ < input_.size() && input_[next_input_].at_ms <= now_ms) {
    const InputEvent& event = input_[next_input_++];
    switch (event.kind) {
      case InputEvent::Kind::key:
        keyboard_.push(event.code);
        break;
      case InputEvent::Kind::mouse:
        mouse_.x = event.x;
        mouse_.y = event.y;
        mouse_.buttons = event.buttons;
        break;
      case InputEvent::Kind::snapshot:
        if (!write_png(framebuffer_, event.path))
          std::fprintf(stderr, "kiv: cannot write the snapshot %s\n", event.path.c_str());
        break;
    }
  }
}

void Machine::on_key_peek() {
  if (first_snapshot_.empty()) return;
  uint64_t generation = framebuffer_.generation;
  // The snapshot is taken once the screen has changed since an earlier peek that already saw a
  // drawn screen; Escape then lets the program leave by its own steps.
  if (peeked_drawn_screen_ && generation != generation_at_peek_) {
    if (!write_png(framebuffer_, first_snapshot_)) {
      std::fprintf(stderr, "kiv: cannot write the snapshot %s\n", first_snapshot_.c_str());
      end_run(1, "stop");
    }
    first_snapshot_.clear();
    keyboard_.clear();
    keyboard_.push(kEscape);
    return;
  }
  // Generation 0 means nothing has been drawn yet.
  peeked_drawn_screen_ = generation != 0;
  generation_at_peek_ = generation;
}

void Machine::mouse_reset_state() {
  mouse_.visible = false;
  mouse_.x = static_cast<int16_t>(framebuffer_.width / 2);
  mouse_.y = static_cast<int16_t>(framebuffer_.height / 2);
  if (display_open_ && display_) {
    display_->set_pointer_visible(false);
    display_->warp_pointer(mouse_.x, mouse_.y);
  }
}

bool Machine::open_display() {
  if (!display_) return false;
  display_open_ = display_->open(framebuffer_);
  return display_open_;
}

void Machine::close_display() {
  if (display_open_ && display_) display_->close();
  display_open_ = false;
}

void Machine::key(uint16_t code) { keyboard_.push(code); }

void Machine::mouse(int16_t x, int16_t y, uint16_t buttons) {
  mouse_.x = x;
  mouse_.y = y;
  mouse_.buttons = buttons;
}

void Machine::close_requested() {
  // Leave through the program's own exit steps: a key ends every screen.
  keyboard_.clear();
  keyboard_.push(kEscape);
  mouse_.buttons = 0;
}

void Machine::end_run(int exit_code, const char* trace_line) {
  trace().event(trace_line);
  trace().flush();
  close_display();
  std::fflush(stdout);
  std::exit(exit_code);
}

Machine& machine() { return *machine_slot(); }
void set_machine(std::unique_ptr<Machine> m) { machine_slot() = std::move(m); }
bool has_machine() { return machine_slot() != nullptr; }

}  // namespace platform
