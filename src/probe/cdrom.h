// CD-ROM extensions probe and the CD-ROM line.
#pragma once

namespace kiv {

// Set cdrom_count and cdrom_first (0 = A, as reported) of sysinfo.
void probe_cdrom();
void draw_cdrom_line();

}  // namespace kiv
