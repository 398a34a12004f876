// The processor name and the processor line of the drive screen.
#include "common/text.h"
#include "control/run_state.h"
#include "platform/graphics.h"
#include "probe/cpu.h"
#include "screen/text_ranks.h"

namespace kiv {
namespace {

// Indexed by cpu_code; every code above 6 takes the last row.
constexpr const char* kProcessorNames[] = {"8088", " ",       "286",     "386",
                                           "486",  "Pentium", "Pentium", " "};
constexpr uint16_t kLastNameRow = 7;

// The mark after the name: coprocessor or none, by generation.
const char* processor_mark(int16_t cpu_code, int16_t fpu_code) {
  if (fpu_code > 0 && cpu_code == 2) return "+ copr";
  if (cpu_code == 3 || cpu_code == 4) {
    if (fpu_code > 0) return "DX";
    if (fpu_code == 0 && cpu_code == 4) return "SX";
  }
  return nullptr;
}

// A long processor name in the small type, ending before the headline: a
// name still too wide loses words at its end.
void draw_long_brand(const char* brand) {
  constexpr int16_t kRoom = 160;  // from x = 5 to the headline's left
  char name[kBrandSize];
  copy_text(name, kBrandSize, brand);
  settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
  setusercharsize(5, 4, 5, 4);
  // Whole words while there are two; a single word too long is cut.
  for (int16_t end = text_length(name); end > 0 && textwidth(name) > kRoom;) {
    int16_t blank = end;
    while (blank > 0 && name[blank] != ' ') --blank;
    end = blank > 0 ? blank : static_cast<int16_t>(end - 1);
    name[end] = 0;
  }
  setcolor(12);
  moveto(5, static_cast<int16_t>(the_run.screen_geom.midy - 188));
  outtext(name);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}

}  // namespace

// Split detect_cpu's word into the two codes (arithmetic shifts, so the
// bytes are taken signed) and pick the name.
void choose_processor_name(uint16_t cpu_result) {
  sysinfo& info = the_run.sysinfo;
  const auto word = static_cast<int16_t>(cpu_result);
  info.cpu_code = static_cast<int16_t>(word >> 8);
  info.fpu_code = static_cast<int16_t>(static_cast<int16_t>(static_cast<uint16_t>(word << 8)) >> 8);
  uint16_t row = static_cast<uint16_t>(info.cpu_code);
  if (row > kLastNameRow) row = kLastNameRow;
  info.cpu_name = kProcessorNames[row];
}

// Draw the processor name in double size with its mark right after it. A
// processor that names itself is shown by that name, in the size chosen for
// it; its coprocessor is built in, so it takes no mark.
void draw_processor_line() {
  const sysinfo& info = the_run.sysinfo;
  moveto(kInfoLineX, static_cast<int16_t>(the_run.screen_geom.midy + kProcessorLineDy));
  settextrank(kProcessorTextRank);
  if (info.cpu_brand_size == kBrandInSmallType) {
    draw_long_brand(info.cpu_brand);
    return;
  }
  if (info.cpu_brand_size > 0) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, info.cpu_brand_size);
    setcolor(12);
    outtext(info.cpu_brand);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextrank(kPlainTextRank);
    return;
  }
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  setcolor(12);
  outtext(info.cpu_name);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  if (const char* mark = processor_mark(info.cpu_code, info.fpu_code)) outtext(mark);
  settextrank(kPlainTextRank);
}

}  // namespace kiv
