// The event loop of the drive screen: refresh the clock, poll the keyboard
// and the mouse between fixed delays, and decide what follows. Every pause is
// a count of delays, never a reading of the clock.
#include "control/event_loop.h"

#include <cstdint>

#include "common/keyboard.h"
#include "common/text.h"
#include "control/run_state.h"
#include "drive/select_drive.h"
#include "platform/graphics.h"
#include "platform/pc.h"
#include "probe/mouse.h"
#include "saver/saver_sequence.h"
#include "screen/clock.h"

namespace kiv {
namespace {

// Idle cycles after which the savers take over.
constexpr int16_t kIdleLimit = 20;
// One cycle's polling: 5599 one-millisecond waits with a mouse, 100 ms and
// then 3899 one-millisecond waits without one.
constexpr int16_t kMousePolls = 5599;
constexpr int16_t kConsolePolls = 3899;
// The scan pause: 2199 waits of 2 ms, the keyboard unwatched.
constexpr int16_t kScanPauseSteps = 2199;
// Help: F1, and the semicolon typed with Alt on the numeric keypad.
constexpr uint16_t kF1 = 0x3B00;
constexpr uint16_t kAltSemicolon = 0x003B;

// The savers run until a key ends them; the program then ends.
loop_end hand_over_to_savers(bool help_requested) {
  run_screen_savers(help_requested);
  return loop_end::exit;
}

loop_end handle_key() {
  const uint16_t k = pc::bios_key_read();
  if (k == kF1 || k == kAltSemicolon) return hand_over_to_savers(true);
  const char ch = upper_ascii(static_cast<char>(k & 0xFF));
  const auto code = static_cast<uint8_t>(ch);
  // Extended keys (arrows, other function keys, Alt combinations) carry no
  // character, or one from the upper half.
  if (code == 0 || code >= 128) return hand_over_to_savers(false);
  the_run.scan_mode = 0;
  the_run.drive_letter = ch;
  return ch >= 'A' && ch <= 'Z' ? loop_end::next_pass : loop_end::exit;
}

// Where the scan box writes its label, and in which style.
void scan_label_style() {
  moveto(kScanLabelX, kScanLabelY);
  settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
  setusercharsize(4, 2, 3, 2);
}

// A left click: the scan box toggles scan mode; elsewhere the next drive.
loop_end handle_click(int16_t x, int16_t y) {
  int16_t n;
  if (x < kScanBoxSize && y < kScanBoxSize) {
    scan_label_style();
    if (the_run.scan_mode > 0) {
      the_run.scan_mode = 0;
      setcolor(14);
      outtext("SCAN OFF");
      mouse_reset();
      return loop_end::next_pass;  // the same drive again, fresh figures
    }
    the_run.scan_mode = kScanRequested;
    setcolor(2);
    outtext(" SCAN ON ");
    mouse_reset();
    n = the_run.drive_figures.drive;
  } else {
    if (the_run.scan_mode > 0) {
      scan_label_style();
      setcolor(2);
      outtext(" SCAN ON ");
    }
    n = static_cast<int16_t>(the_run.drive_figures.drive + 1);
  }
  mouse_reset();
  if (n > 26) n = 3;  // after Z comes C, whatever SET FLOPPY says
  the_run.drive_letter = drive_char(n);
  return loop_end::next_pass;
}

// Poll the mouse for one cycle. True with `end` set when a key, the right
// button alone or the left button alone ended the cycle.
bool poll_mouse(loop_end& end) {
  for (int16_t i = 0; i < kMousePolls; ++i) {
    if (key_entry_waiting()) {
      end = handle_key();
      return true;
    }
    int16_t x = 0, y = 0, buttons = 0;
    mouse_read(x, y, buttons);
    pc::wait_ms(1);
    if (buttons == 2) {
      end = loop_end::exit;
      return true;
    }
    if (buttons == 1) {
      end = handle_click(x, y);
      return true;
    }
  }
  return false;
}

// Wait for one cycle without a mouse, watching the console for a character.
bool poll_console(loop_end& end) {
  pc::wait_ms(100);
  for (int16_t i = 0; i < kConsolePolls; ++i) {
    if (pc::dos_console_ready()) {
      end = handle_key();
      return true;
    }
    pc::wait_ms(1);
  }
  return false;
}

}  // namespace

loop_end event_loop() {
  run_state& run = the_run;
  const bool mouse = run.sysinfo.mouse_present != 0;
  run.idle_count = 0;
  loop_end end = loop_end::exit;
  for (;;) {
    if (key_entry_waiting()) return handle_key();
    if (mouse) {
      mouse_enable();
      mouse_show();
    }
    run.idle_count = static_cast<int16_t>(run.idle_count + 1);
    draw_clock(run.settings.small_time ? 1 : 0, run.settings.international ? 1 : 0);
    if (mouse) {
      run.idle_count = static_cast<int16_t>(run.idle_count + 1);
      if (poll_mouse(end)) return end;
    }
    if (key_entry_waiting()) return handle_key();
    if (run.idle_count > kIdleLimit) return hand_over_to_savers(false);
    if (!mouse && poll_console(end)) return end;
    blank_time_line();
    if (run.scan_mode > 0) {
      for (int16_t i = 0; i < kScanPauseSteps; ++i) pc::wait_ms(2);
      if (key_entry_waiting()) return handle_key();
      run.scan_mode = static_cast<int16_t>(run.scan_mode + 1);
      return loop_end::next_pass;
    }
  }
}

}  // namespace kiv
