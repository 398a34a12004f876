#include "platform/session.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/trace.h"

namespace platform {
namespace {

// The key the platform types to end a run through the program's exit steps.
constexpr uint16_t kEscape = 0x011B;

// Real time: the program's short waits are slept together once they add up
// to this much, so that a program polling every millisecond wakes the host
// about 33 times a second instead of 1000. A display that can wait on its
// input wakes the sleep when input arrives, so a key is answered as fast as
// before; the program's own time runs ahead of the clock by up to this much
// between sleeps, and is never behind.
constexpr int64_t kSleepBatchUs = 30'000;
// Once the picture has stood still this long, with a display that wakes on
// input and no scripted input to come, the program polls only for input
// and the time: its polls run ahead as far as the machine's clock's next
// second, and the host wakes about once a second. Whatever the program
// then draws early shows the same second it would have shown on time, and
// a key still wakes the sleep at once.
constexpr uint64_t kStillBeforeLongSleepsUs = 250'000;
// A real-time run's trace is written out at least this often while the
// program runs.
constexpr uint64_t kTraceFlushUs = 100'000;
// The longest single sleep while the display cannot wake on its input: the
// delay before such a display's input is seen.
constexpr uint64_t kBlindSleepUs = 12'000;

std::unique_ptr<Session>& session_slot() {
  static std::unique_ptr<Session> slot;
  return slot;
}

uint64_t session_now_us() { return session().clock().now_us(); }

}  // namespace

Session::Session(std::unique_ptr<Machine> machine) : machine_(std::move(machine)) {}

Session::~Session() = default;

void Session::add_input(std::vector<InputEvent> events) {
  input_.add(std::move(events));
  apply_due_input();
}

void Session::advance_us(uint64_t microseconds) {
  if (!clock_.virtual_time() || microseconds == 0) return;
  clock_.advance_us(microseconds);
  apply_due_input();
  check_until();
}

void Session::wait_us(uint64_t microseconds) {
  if (clock_.virtual_time()) {
    advance_us(microseconds);
    video_.pump(*this);
    return;
  }
  // A watched run writes its trace out as it goes, so that it can be
  // followed while the program runs.
  if (clock_.now_us() >= last_trace_flush_us_ + kTraceFlushUs) flush_trace();
  apply_due_input();
  video_.pump(*this);
  if (framebuffer().generation != still_generation_) {
    still_generation_ = framebuffer().generation;
    still_since_us_ = clock_.now_us();
  }
  owed_us_ += static_cast<int64_t>(std::min<uint64_t>(microseconds, INT64_MAX / 2));
  // A long wait is a pause the program means, slept at once.
  if (owed_us_ >= sleep_batch_us() || microseconds >= kSleepBatchUs) {
    // What the polls that ran ahead traced is out before a long sleep.
    if (owed_us_ > static_cast<int64_t>(kTraceFlushUs)) flush_trace();
    sleep_owed();
  }
  check_until();
}

void Session::flush_trace() {
  trace().flush();
  last_trace_flush_us_ = clock_.now_us();
}

int64_t Session::sleep_batch_us() const {
  if (!video_.is_open() || !input_.done() ||
      clock_.now_us() - still_since_us_ < kStillBeforeLongSleepsUs)
    return kSleepBatchUs;
  const uint64_t second_left = machine_->clock_second_left_us(clock_);
  return std::max(kSleepBatchUs, static_cast<int64_t>(std::min<uint64_t>(second_left, 1'000'000)));
}

// Sleep the waits owed, waking early when input arrives (the program then
// sees it at once and the rest is slept at a later wait).
void Session::sleep_owed() {
  const uint64_t start = clock_.now_us();
  const uint64_t deadline = start + static_cast<uint64_t>(owed_us_);
  input_arrived_ = false;
  int at_once = 0;  // wakes in a row that slept nothing and brought nothing
  for (;;) {
    const uint64_t now = clock_.now_us();
    if (now >= deadline || input_arrived_) break;
    const uint64_t until = std::min(deadline, next_input_us());
    if (until <= now) {
      apply_due_input();
      continue;
    }
    const uint64_t span = until - now;
    if (!video_.is_open() || at_once >= 2) {
      // Nothing to wake on: short sleeps, so that the display is pumped.
      clock_.sleep_toward(until, kBlindSleepUs);
      at_once = 0;
    } else if (!video_.wait_for_input(
                   static_cast<int>(std::min<uint64_t>((span + 999) / 1000, INT_MAX)))) {
      continue;  // the whole time passed quietly
    } else if (clock_.now_us() - now < 1000 && !input_arrived_) {
      ++at_once;
    }
    video_.pump(*this);
    apply_due_input();
  }
  // A sleep that ran over is taken off the next one.
  owed_us_ -= static_cast<int64_t>(clock_.now_us() - start);
  owed_us_ = std::max(owed_us_, -kSleepBatchUs);
}

// When the next scripted input event is due, in the clock's microseconds.
uint64_t Session::next_input_us() const {
  return input_.done() ? UINT64_MAX : input_.next_at_ms() * 1000;
}

void Session::check_until() {
  if (clock_.past_until()) stop(kUntilExitCode, "stop");
}

void Session::poll() {
  video_.pump(*this);
  if (!clock_.virtual_time()) {
    apply_due_input();
    return;
  }
  if (clock_.idle_poll_frozen()) {
    std::fprintf(stderr,
                 "kiv: the simulated PC made no progress in time after %llu polls; "
                 "ending the run\n",
                 static_cast<unsigned long long>(Clock::kFrozenPolls));
    stop(kUntilExitCode, "stop");
  }
}

bool Session::wait_for_key() {
  for (;;) {
    if (!keyboard_.empty()) return true;
    if (clock_.virtual_time()) {
      // Jump to the next scripted event; with none left no key can come,
      // unless a person at an open display may still type one.
      if (!input_.done()) {
        uint64_t at_us = input_.next_at_ms() * 1000;
        uint64_t now = clock_.now_us();
        advance_us(at_us > now ? at_us - now : 0);
        apply_due_input();
        continue;
      }
      if (!video_.is_open()) return false;
      wait_us(10'000);
    } else {
      if (!video_.is_open() && input_.done()) return false;
      wait_us(5'000);
    }
  }
}

void Session::key_peeked() {
  if (key_peek_watch_) key_peek_watch_();
}

void Session::apply_due_input() {
  uint64_t now_ms = clock_.now_us() / 1000;
  while (const InputEvent* event = input_.take_due(now_ms)) {
    switch (event->kind) {
      case InputEvent::Kind::key:
        keyboard_.push(event->code);
        break;
      case InputEvent::Kind::mouse:
        mouse(event->x, event->y, event->buttons);
        break;
      case InputEvent::Kind::snapshot:
        if (!video_.write_snapshot(event->path)) stop(1, "stop");
        break;
    }
  }
}

void Session::mouse_reset_state() {
  mouse_.visible = false;
  mouse_.x = static_cast<int16_t>(framebuffer().width / 2);
  mouse_.y = static_cast<int16_t>(framebuffer().height / 2);
  if (video_.is_open()) {
    video_.set_pointer_visible(false);
    video_.warp_pointer(mouse_.x, mouse_.y);
  }
}

void Session::type_exit_key() {
  keyboard_.clear();
  keyboard_.push(kEscape);
}

void Session::stop(int exit_code, const char* trace_line) {
  if (stop_) stop_(exit_code, trace_line);
  trace().event(trace_line);
  std::exit(trace().finish(exit_code));
}

void Session::key(uint16_t code) {
  keyboard_.push(code);
  input_arrived_ = true;
}

void Session::mouse(int16_t x, int16_t y, uint16_t buttons) {
  input_arrived_ = true;
  mouse_.x = x;
  mouse_.y = y;
  mouse_.buttons = buttons;
}

void Session::close_requested() {
  input_arrived_ = true;
  // Leave through the program's own exit steps: a key ends every screen.
  type_exit_key();
  mouse_.buttons = 0;
}

Session& session() { return *session_slot(); }

void set_session(std::unique_ptr<Session> s) {
  session_slot() = std::move(s);
  trace().set_clock(session_slot() ? session_now_us : nullptr);
}

bool has_session() { return session_slot() != nullptr; }

Session& start_session(std::unique_ptr<Machine> machine) {
  set_session(std::make_unique<Session>(std::move(machine)));
  return session();
}

}  // namespace platform
