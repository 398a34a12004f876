// The CD-ROM extensions probe and the CD-ROM line.
#include "probe/cdrom.h"

#include "common/text.h"
#include "control/run_state.h"
#include "platform/graphics.h"
#include "platform/pc.h"

namespace kiv {

// Ask the CD-ROM extensions for their drive count and first drive.
void probe_cdrom() {
  const pc::CdromCheck answer = pc::mpx_cdrom_check();
  the_run.sysinfo.cdrom_count = answer.bx;
  the_run.sysinfo.cdrom_first = answer.cx;
}

// Name the CD-ROM drive, only when there is exactly one and it lies after A.
// Colour and position are set in any case.
void draw_cdrom_line() {
  const sysinfo& info = the_run.sysinfo;
  setcolor(12);
  moveto(kInfoLineX, static_cast<int16_t>(the_run.screen_geom.midy + kCdromLineDy));
  if (info.cdrom_first <= 1 || info.cdrom_first >= 27 || info.cdrom_count != 1) return;
  settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
  setusercharsize(7, 5, 7, 6);
  outtext("CD-ROM detected Drive ");
  const char letter[2] = {upper_ascii(static_cast<char>(64 + info.cdrom_first)), 0};
  outtext(letter);
}

}  // namespace kiv
