// DOS version, Windows mode, and the line that shows them.
#pragma once

#include <cstdint>

namespace kiv {

// Make version_major_text and version_minor_text of sysinfo.
void make_version_texts();
// Fill system_name of sysinfo (empty on DOS).
void probe_system_name();
uint16_t probe_windows();
int16_t windows_mode();
void draw_dos_line();

}  // namespace kiv
