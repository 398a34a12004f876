// The record the main routine owns for the whole run.
#pragma once

#include <cstdint>

#include "control/settings.h"
#include "drive/drive_figures.h"
#include "probe/sysinfo.h"
#include "saver/saver_state.h"
#include "screen/screen_geom.h"

namespace kiv {

// scan_mode: 0 no scan, 99 requested, 1..26 running (the drive on screen).
constexpr int16_t kScanRequested = 99;

struct run_state {
  kiv::settings settings;
  kiv::sysinfo sysinfo;
  kiv::drive_figures drive_figures;
  char drive_letter = 0;
  int16_t scan_mode = 0;
  int16_t idle_count = 0;
  uint16_t start_drive = 0;  // 0 = A
  bool graphics_started = false;
  kiv::saver_state saver_state;
  uint8_t user_pattern[8] = {};
  kiv::screen_geom screen_geom;
};

// The run state of this run.
extern run_state the_run;

}  // namespace kiv
