/*
 * Owns the run state and drives the program. Start-up probes the machine and reads the settings
 * into the_run, then the graphics driver and fonts are registered. Each pass selects a drive,
 * computes its figures, draws the screen and hands control to the event loop. Passes repeat until
 * the event loop asks to exit. The drive current at start is selected again on the normal exit and
 * when no drive works.
 */
#include "control/main_routine.h"

#include "common/text.h"
#include "control/event_loop.h"
#include "control/run_state.h"
#include "drive/select_drive.h"
#include "drive/space_figures.h"
#include "platform/graphics.h"
#include "platform/pc.h"
#include "probe/cdrom.h"
#include "probe/cpu.h"
#include "probe/dos_windows.h"
#include "probe/memory.h"
#include "probe/mouse.h"
#include "probe/processor_brand.h"
#include "probe/speed.h"
#include "screen/drive_screen.h"
#include "screen/screen_geom.h"

namespace kiv {

run_state the_run;

namespace {

// Register the driver and the two fonts linked into the program. On a
// refusal: the message, one key, and false.
bool register_graphics() {
  const bgi_resource* fonts[] = {&trip_font, &litt_font};
  int16_t result = registerbgidriver(&egavga_driver);
  // A negative result from any registration stops the loop, so a refused driver skips both fonts.
  for (int i = 0; result >= 0 && i < 2; ++i) result = registerbgifont(fonts[i]);
  if (result >= 0) return true;
  char message[120];
  copy_text(message, sizeof message, "Graphics error: ");
  append_text(message, sizeof message, grapherrormsg(result));
  append_text(message, sizeof message, "\n");
  pc::console_write(message);
  pc::dos_read_key();
  return false;
}

// Enter graphics mode on the first pass; blank the screen on later ones.
bool prepare_screen() {
  // The flag is set before initgraph is tried, so only the first pass enters graphics mode and
  // later ones just clear the screen.
  if (the_run.graphics_started) {
    clear_screen();
    return true;
  }
  the_run.graphics_started = true;
  int16_t driver = DETECT;
  int16_t mode = 0;
  initgraph(&driver, &mode, " ");
  return graphresult() == grOk;
}

int exit_steps() {
  closegraph();
  pc::dos_select_drive(static_cast<uint8_t>(the_run.start_drive));
  return 0;
}

void start_up(int argc, const char* const* argv) {
  // Resetting the_run first gives every field its default before the probes and settings fill it
  // in.
  the_run = run_state{};
  probe_free_memory();
  setup_user_pattern();
  uint16_t cpu_result = detect_cpu();
  saver_state_init();
  copy_label_templates();
  read_config();
  the_run.sysinfo.mouse_present = mouse_reset() != 0 ? 1 : 0;
  probe_extended_memory();
  probe_system_memory();
  make_version_texts();
  probe_system_name();
  choose_processor_name(cpu_result);
  choose_processor_brand();
  the_run.sysinfo.windows_code = windows_mode();
  probe_cdrom();
  the_run.sysinfo.cdrom_first = static_cast<uint16_t>(the_run.sysinfo.cdrom_first + 1);
  // Switched on before the command line is read, so that option B can still turn it off.
  the_run.settings.direct_video = true;
  read_command_line(argc, argv);
}

}  // namespace

int kiv_main(int argc, const char* const* argv) {
  start_up(argc, argv);
  if (!register_graphics()) return 1;
  // Recorded here so that each exit path that restores the drive can select it again.
  the_run.start_drive = pc::dos_current_drive();

  for (;;) {
    if (!select_drive()) {
      // Every drive letter failed: nothing can be shown on this machine.
      closegraph();
      pc::console_write("No usable drive found\n");
      pc::dos_select_drive(static_cast<uint8_t>(the_run.start_drive));
      return 0;
    }
    compute_drive_figures();
    if (!prepare_screen()) {
      pc::console_write("graphics error");
      return 0;
    }
    draw_drive_screen();
    draw_processor_line();
    show_speed(the_run.sysinfo.cpu_code);
    draw_dos_line();
    draw_cdrom_line();
    // Any other result starts another pass through select_drive.
    if (event_loop() == loop_end::exit) return exit_steps();
  }
}

}  // namespace kiv
