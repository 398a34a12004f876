// DOS version texts, the Windows probe and the DOS line.
#include "probe/dos_windows.h"

#include "common/text.h"
#include "control/run_state.h"
#include "platform/graphics.h"
#include "platform/pc.h"

namespace kiv {
namespace {

// Indexed by windows_code.
constexpr const char* kWindowsLabels[] = {
    "Dos ",
    "Windows/386 Dos ",
    "Windows 3.1 Dos ",
    "Windows 4.x Dos ",
    "Windows/386 Dos ",
    "Windows 3.1 Dos ",
    "Windows 3.0 Dos ",
};
constexpr int16_t kWindowsCodes = 7;

constexpr uint16_t kStandardModeStart = 0x0001;  // 1605h DX bit 0
constexpr uint16_t kVersion300 = 0x0300;         // 1605h DI
constexpr uint16_t kRealOrStandard = 0x80;       // v when only 4680h answered

}  // namespace

// Make the decimal texts of the DOS major and minor version.
void make_version_texts() {
  const pc::DosVersion version = pc::dos_version();
  sysinfo& info = the_run.sysinfo;
  format_decimal(version.major, info.version_major_text, sizeof info.version_major_text);
  format_decimal(version.minor, info.version_minor_text, sizeof info.version_minor_text);
}

// The name of a present-day system the program runs on; empty on DOS.
void probe_system_name() {
  sysinfo& info = the_run.sysinfo;
  copy_text(info.system_name, kSystemNameSize, pc::system_name());
}

// The raw Windows value: the enhanced-mode version (01h/7Fh for
// Windows/386), or, when only the real- or standard-mode check answered,
// 80h with whatever refused the start-up broadcast in the low bits.
uint16_t probe_windows() {
  const uint16_t answered = static_cast<uint8_t>(pc::mpx_windows_real_check() ^ 0x80);
  const uint16_t enhanced = static_cast<uint8_t>(pc::mpx_windows_enhanced_check());
  const uint16_t value = static_cast<uint16_t>((enhanced & 0x7F) | answered);
  if (value != kRealOrStandard) return value;
  const uint16_t cx = pc::mpx_windows_startup(kStandardModeStart, kVersion300);
  // Nobody refused the start: announce the matching exit at once.
  if (cx == 0) pc::mpx_windows_exit(cx);
  return static_cast<uint16_t>(kRealOrStandard | (cx & 0xFF));
}

// Map the raw Windows value to the index of its label.
int16_t windows_mode() {
  switch (probe_windows()) {
    case 0x01:
      return 1;
    case 0x03:
      return 2;
    case 0x04:
      return 3;
    case 0x7F:
      return 4;
    case 0x80:
      return 5;
    case 0xFF:
      return 6;
    default:
      return 0;
  }
}

// Draw "<Windows label><major>.<minor> " in yellow; a present-day system
// gives its own name in place of the label ("Linux 6.18 ").
void draw_dos_line() {
  const sysinfo& info = the_run.sysinfo;
  const int16_t code =
      info.windows_code >= 0 && info.windows_code < kWindowsCodes ? info.windows_code : 0;
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  moveto(kInfoLineX, static_cast<int16_t>(the_run.screen_geom.midy + kSystemLineDy));
  setcolor(14);
  if (info.system_name[0] != 0) {
    outtext(info.system_name);
    outtext(" ");
  } else {
    outtext(kWindowsLabels[code]);
  }
  outtext(info.version_major_text);
  outtext(".");
  outtext(info.version_minor_text);
  outtext(" ");
}

}  // namespace kiv
