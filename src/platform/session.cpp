#include "platform/session.h"

#include <cstdio>
#include <cstdlib>

#include "platform/trace.h"

namespace platform {
namespace {

// The key the platform types to end a run through the program's exit steps.
constexpr uint16_t kEscape = 0x011B;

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
  uint64_t deadline = clock_.now_us() + microseconds;
  // A watched run writes its trace out as it goes, so that it can be
  // followed while the program runs.
  if (deadline >= last_trace_flush_us_ + 100'000) {
    trace().flush();
    last_trace_flush_us_ = deadline;
  }
  for (;;) {
    apply_due_input();
    video_.pump(*this);
    if (clock_.now_us() >= deadline) break;
    clock_.sleep_toward(deadline, 4000);
  }
  check_until();
}

void Session::check_until() {
  if (clock_.past_until()) stop(124, "stop");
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
    stop(124, "stop");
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
        video_.write_snapshot(event->path);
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
  trace().flush();
  std::exit(exit_code);
}

void Session::key(uint16_t code) { keyboard_.push(code); }

void Session::mouse(int16_t x, int16_t y, uint16_t buttons) {
  mouse_.x = x;
  mouse_.y = y;
  mouse_.buttons = buttons;
}

void Session::close_requested() {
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
