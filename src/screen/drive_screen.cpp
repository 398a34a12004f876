// The drive screen: the drive pie, the memory pie and its figures, the
// legend, the 3-D bars, the drive label, the headline, the mouse hint and the
// prompt line. Everything is worked out afresh from the run state each time
// it is drawn; later elements overdraw earlier ones.
#include "screen/drive_screen.h"

#include <cstdint>
#include <limits>

#include "common/text.h"
#include "common/wrap16.h"
#include "control/big_figures.h"
#include "control/run_state.h"
#include "platform/graphics.h"
#include "platform/pc.h"
#include "probe/memory.h"
#include "screen/screen_geom.h"
#include "screen/text_ranks.h"

namespace kiv {
namespace {

// The last line of the screen, in the 8x8 font: 65 characters, 520 pixels
// from x = 20.
constexpr const char kPromptLine[] =
    "KIV V" KIV_VERSION "  Enter a drive letter,  F1 = Help,  any other key = Exit";

// Truncate toward zero into 16 bits; values beyond the range stop at its
// ends, and a value that is no number (0 / 0) counts as 0.
int16_t truncate16(double value) {
  if (!(value == value)) return 0;
  if (value >= std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (value <= std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(value);
}

// Font, direction and the user scale a/b across, c/d down.
void text_style(int16_t font, int16_t direction, int16_t a, int16_t b, int16_t c, int16_t d) {
  settextstyle(font, direction, USER_CHAR_SIZE);
  setusercharsize(a, b, c, d);
}

void out_number(int64_t value) {
  char text[24];
  format_decimal(value, text, sizeof text);
  outtext(text);
}

// A memory size as a present-day system writes sizes ("23.5G"), then
// `words`.
void out_memory_size(uint64_t bytes, const char* words) {
  char text[24];
  const char unit = size_unit(bytes);
  format_size_in(bytes, unit, text, sizeof text);
  const char unit_text[2] = {unit, 0};
  outtext(text);
  outtext(unit_text);
  outtext(words);
}

// A present-day system: one that tells its whole memory.
bool present_day() { return the_run.sysinfo.total_memory_bytes != 0; }

// What one drawing works out for the drive: the pie boundary and the tops
// of the three 3-D bars. A drive of no size has nothing to show in either.
struct drive_values {
  int16_t used_angle;      // end of the used slice
  int16_t reserved_angle;  // end of the reserved slice, start of the free one
  bool no_size;            // total space 0: nothing to divide into slices
  int16_t free_top;
  int16_t used_top;
  int16_t total_top;
};

// ... and for the memory pie, against the BIOS memory size.
struct memory_values {
  int16_t angle;
  int16_t percent;
};

// The bar top for `part` K of `total` K: 200 pixels stand for the whole
// drive above the base line maxy - 20. A drive of no size has flat bars.
int16_t bar_top(int16_t maxy, double part, double total) {
  if (!(total > 0)) return add16(maxy, -20);
  return truncate16(maxy - 200 * part / total - 20);
}

drive_values work_out_drive() {
  const drive_figures& f = the_run.drive_figures;
  const int16_t maxy = the_run.screen_geom.maxy;
  drive_values v{};
  v.no_size = !(f.total_k > 0);
  v.used_angle = v.no_size ? 0 : truncate16(f.used_angle);
  v.reserved_angle = v.no_size ? 0 : truncate16(f.reserved_angle);
  v.free_top = bar_top(maxy, f.free_k, f.total_k);
  v.used_top = bar_top(maxy, f.used_k, f.total_k);
  v.total_top = v.no_size ? add16(maxy, -20) : add16(maxy, -220);
  return v;
}

// Not clamped: more free than the BIOS size gives more than 100 % and 360
// degrees. Without a BIOS size the pie shows nothing free and 0 %.
memory_values work_out_memory(uint32_t bios_kb) {
  if (bios_kb == 0) return {0, 0};
  const double free_kb = the_run.sysinfo.mem_free_kb;
  return {truncate16(free_kb * 360 / bios_kb), truncate16(free_kb / bios_kb * 100)};
}

// How the part a filesystem keeps for its administrator is filled, in the
// pie and in its legend box: neither the used hatch nor the free colour.
constexpr int16_t kReservedFill = XHATCH_FILL;
constexpr int16_t kReservedColor = 7;

// The drive pie: the used slice hatched, the free slice solid. A drive of no size
// gets an empty outlined disc instead of a free slice. A reserved part has
// its own slice between the two.
void draw_drive_pie(const drive_values& v) {
  const screen_geom& g = the_run.screen_geom;
  const color_scheme& colors = the_run.settings.colors;
  const int16_t x = static_cast<int16_t>(g.midx / 2);
  const int16_t radius = static_cast<int16_t>(g.midy / 2);
  setcolor(15);
  setfillstyle(HATCH_FILL, colors.used_color);
  pieslice(x, g.midy, 0, v.used_angle, radius);
  if (v.reserved_angle != v.used_angle) {
    setcolor(15);
    setfillstyle(kReservedFill, kReservedColor);
    pieslice(x, g.midy, v.used_angle, v.reserved_angle, radius);
  }
  setcolor(15);
  if (v.no_size)
    setfillstyle(EMPTY_FILL, colors.free_color);
  else
    setfillstyle(SOLID_FILL, colors.free_color);
  pieslice(x, g.midy, v.reserved_angle, 360, radius);
}

// The memory pie and the memory figures around it. A present-day system
// (one that tells its whole memory) has no low and extended memory: its
// lines give the memory available and in all. Its pie carries only its
// name: a figure inside would lie over both slices, and the red line
// beside the pie gives it already; the byte figure would only repeat it.
void draw_memory(const memory_values& v, bool detail) {
  const screen_geom& g = the_run.screen_geom;
  const sysinfo& info = the_run.sysinfo;
  const bool today = present_day();
  const int16_t x = static_cast<int16_t>(g.midx / 2);
  setcolor(15);
  setfillstyle(HATCH_FILL, 9);
  pieslice(add16(x, 195), g.midy, 0, v.angle, 40);
  setcolor(15);
  setfillstyle(SOLID_FILL, 5);
  pieslice(add16(x, 195), g.midy, v.angle, 360, 40);

  setcolor(12);
  text_style(SMALL_FONT, HORIZ_DIR, 4, 2, 4, 2);
  moveto(add16(x, 240), add16(g.midy, -40));
  if (today) {
    out_memory_size(info.mem_free_bytes, " available");
  } else {
    out_number(info.mem_free_kb);
    outtext("K Low memory");
  }

  setcolor(10);
  text_style(SMALL_FONT, HORIZ_DIR, 4, 2, 4, 2);
  moveto(add16(x, 240), add16(g.midy, -20));
  if (today) {
    out_memory_size(info.total_memory_bytes, " total");
  } else {
    outtext(info.ext_kb_text);
    outtext("K Ext memory ");
  }

  setcolor(14);
  text_style(SMALL_FONT, HORIZ_DIR, 2, 2, 2, 2);
  moveto(add16(x, 188), g.midy);
  outtext("MEM");

  setcolor(14);
  text_style(SMALL_FONT, HORIZ_DIR, 3, 2, 3, 2);
  moveto(add16(x, 163), add16(g.midy, 45));
  out_number(v.percent);
  outtext("% free");

  if (today) return;
  setcolor(14);
  text_style(SMALL_FONT, HORIZ_DIR, 3, 2, 3, 2);
  moveto(add16(x, 180), add16(g.midy, 10));
  out_number(info.mem_free_kb);
  outtext("K");

  if (!detail) return;
  setcolor(15);
  text_style(SMALL_FONT, HORIZ_DIR, 3, 2, 2, 2);
  moveto(add16(x, 170), add16(g.midy, 60));
  out_number(static_cast<int64_t>(info.mem_free_bytes));
  setcolor(11);
  text_style(SMALL_FONT, HORIZ_DIR, 3, 2, 2, 2);
  moveto(add16(x, 174), add16(g.midy, 70));
  outtext("Bytes");
}

// Where a legend line starts: at `x`, or as far left of it as the line
// would run over the screen's right edge, keeping clear of its box. A
// present-day screen keeps 5 pixels from the edge; a DOS drive never comes
// near it.
int16_t legend_x(int16_t x, const char* figure, const char* label) {
  constexpr int16_t kMostShift = 20;
  const int16_t margin = present_day() ? 5 : 0;
  const int32_t over = int32_t{x} + textwidth(figure) + textwidth(label) - (getmaxx() + 1 - margin);
  if (over <= 0) return x;
  return add16(x, -static_cast<int16_t>(over < kMostShift ? over : kMostShift));
}

// The legend's rows: three of 40 pixels, or four of 30 pixels in a smaller
// type when the drive has a reserved part.
struct legend_rows {
  int16_t first;             // the top row, from the middle of the screen
  int16_t pitch;             // from one row to the next
  int16_t box;               // the height of a row's box
  int16_t scale_x, scale_y;  // the type's size, in fifths
};
constexpr legend_rows kThreeRows = {-160, 40, 30, 5, 4};
constexpr legend_rows kFourRows = {-165, 30, 22, 4, 3};

// One row: its box in `fill`, then the figure and the label. The total's
// figure comes first and its box next, the label continuing the line.
void draw_legend_row(const legend_rows& rows, int16_t row, const char* figure, const char* label,
                     int16_t fill, int16_t fill_color, bool figure_first) {
  const screen_geom& g = the_run.screen_geom;
  const int16_t top = add16(g.midy, static_cast<int16_t>(rows.first + row * rows.pitch));
  const int16_t text_x = add16(g.midx, 80);
  auto draw_box = [&] {
    setfillstyle(fill, fill_color);
    bar(add16(g.midx, 20), top, add16(g.midx, 50), add16(top, rows.box));
  };
  if (!figure_first) draw_box();
  text_style(TRIPLEX_FONT, HORIZ_DIR, rows.scale_x, 5, rows.scale_y, 5);
  moveto(legend_x(text_x, figure, label), top);
  outtext(figure);
  if (figure_first) draw_box();
  outtext(label);
}

// The legend and the 3-D bars. Colour 11 set for the legend
// stays the outline colour of the bars.
void draw_legend_and_bars(const drive_values& v) {
  const screen_geom& g = the_run.screen_geom;
  const drive_figures& f = the_run.drive_figures;
  const color_scheme& colors = the_run.settings.colors;
  const int16_t base = add16(g.maxy, -20);
  const bool reserve = f.reserved_clusters != 0;
  const legend_rows& rows = reserve ? kFourRows : kThreeRows;

  setcolor(11);
  settextrank(kLegendTextRank);
  draw_legend_row(rows, 0, f.free_text, f.free_label, SOLID_FILL, colors.free_color, false);
  draw_legend_row(rows, 1, f.used_text, f.used_label, HATCH_FILL, colors.used_color, false);
  if (reserve)
    draw_legend_row(rows, 2, f.reserved_text, f.reserved_label, kReservedFill, kReservedColor,
                    false);
  draw_legend_row(rows, reserve ? 3 : 2, f.total_text, f.total_label, INTERLEAVE_FILL,
                  colors.total_color, true);
  settextrank(kPlainTextRank);

  setfillstyle(SOLID_FILL, colors.free_color);
  bar3d(add16(g.midx, 80), v.free_top, add16(g.midx, 120), base, 15, 1);
  setfillstyle(HATCH_FILL, colors.used_color);
  bar3d(add16(g.midx, 160), v.used_top, add16(g.midx, 200), base, 15, 1);
  setfillstyle(INTERLEAVE_FILL, colors.total_color);
  bar3d(add16(g.midx, 240), v.total_top, add16(g.midx, 280), base, 15, 1);
}

// The drive label, light red from half free upward, and below
// it the remote mark and the free bytes.
void draw_drive_labels(bool detail) {
  const screen_geom& g = the_run.screen_geom;
  const drive_figures& f = the_run.drive_figures;
  char label[8];
  copy_text(label, sizeof label, "DRIVE  ");
  label[6] = static_cast<char>('A' - 1 + f.drive);

  setcolor(f.percent_free >= 50 ? 12 : 15);
  text_style(TRIPLEX_FONT, HORIZ_DIR, 5, 3, 5, 3);
  moveto(add16(g.midx, -260), add16(g.midy, -60));
  settextrank(kDriveLabelTextRank);
  outtext(label);
  settextrank(kPlainTextRank);

  if (f.status == kDriveRemote) {
    text_style(SMALL_FONT, HORIZ_DIR, 5, 2, 3, 2);
    moveto(add16(g.midx, -255), add16(g.midy, 30));
    outtext(" REMOTE DRIVE");
  }

  if (!detail) return;
  setcolor(11);
  text_style(SMALL_FONT, HORIZ_DIR, 3, 2, 3, 2);
  moveto(add16(g.midx, -240), add16(g.maxy, -115));
  outtext(f.free_bytes_text);
  outtext(" Bytes Free");
}

// The captions standing upright beside the bars.
void draw_bar_captions() {
  const screen_geom& g = the_run.screen_geom;
  struct caption {
    int16_t color, dx, dy;
    const char* text;
  };
  constexpr caption kCaptions[] = {
      {9, 90, -160, "FREE"}, {15, 170, -160, "USED"}, {15, 250, -175, "TOTAL"}};
  for (const caption& c : kCaptions) {
    setcolor(c.color);
    text_style(SMALL_FONT, VERT_DIR, 9, 2, 3, 2);
    moveto(add16(g.midx, c.dx), add16(g.maxy, c.dy));
    outtext(c.text);
  }
}

constexpr int16_t kMountTextSize = kMountPointSize + kFsTypeSize + 8;

// "D: /srv/data (ext4)", the mount point kept to `mount_room` characters
// (with its terminator) by its end.
void compose_mount_text(char* text, int16_t mount_room) {
  const drive_figures& f = the_run.drive_figures;
  const char letter[4] = {static_cast<char>('A' - 1 + f.drive), ':', ' ', 0};
  char mount[kMountPointSize];
  copy_tail(mount, mount_room, f.mount_point);
  copy_text(text, kMountTextSize, letter);
  append_text(text, kMountTextSize, mount);
  if (f.fs_type[0] == 0) return;
  append_text(text, kMountTextSize, " (");
  append_text(text, kMountTextSize, f.fs_type);
  append_text(text, kMountTextSize, ")");
}

// Where the drive on view is mounted, on a present-day system: at the left
// below the information lines, in the room they leave above the drive pie
// (41 characters, up to the legend's boxes), and in full in the title of the
// window or terminal.
void draw_mount_line() {
  const drive_figures& f = the_run.drive_figures;
  if (f.mount_point[0] == 0) return;
  constexpr int16_t kLineChars = 41;
  char text[kMountTextSize];
  compose_mount_text(text, kMountPointSize);
  pc::show_title(text);
  if (text_length(text) > kLineChars) {
    // "D: " before the mount point, " (type)" after it.
    const int16_t around =
        static_cast<int16_t>(3 + (f.fs_type[0] != 0 ? text_length(f.fs_type) + 3 : 0));
    const int16_t room = static_cast<int16_t>(kLineChars - around + 1);
    compose_mount_text(text, room > 5 ? room : 5);
    text[kLineChars] = 0;
  }
  setcolor(11);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  moveto(5, add16(the_run.screen_geom.midy, -129));
  outtext(text);
}

// The free headline, the mouse hint and the prompt line.
void draw_headline_and_prompt() {
  const screen_geom& g = the_run.screen_geom;
  setcolor(11);
  text_style(TRIPLEX_FONT, HORIZ_DIR, 4, 2, 3, 2);
  moveto(add16(g.midx, -150), add16(g.midy, -220));
  settextrank(kHeadlineTextRank);
  outtext(the_run.drive_figures.percent_free_text);
  outtext("%");
  setcolor(10);
  outtext(" Free");
  settextrank(kPlainTextRank);

  if (the_run.sysinfo.mouse_present == 1) {
    setcolor(10);
    text_style(SMALL_FONT, HORIZ_DIR, 2, 2, 2, 2);
    moveto(20, add16(g.maxy, -22));
    outtext("Mouse: Left = Next Drive  Right = Exit");
  }

  // A present-day screen keeps the line 5 pixels clear of the bottom edge.
  setcolor(12);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  moveto(20, add16(g.maxy, present_day() ? -12 : -10));
  outtext(kPromptLine);
}

}  // namespace

void draw_drive_screen() {
  fill_screen_geom();
  // The byte figures show under DETAIL and whenever a scan is requested or runs.
  const bool detail = the_run.settings.detail || the_run.scan_mode != 0;
  const drive_values drive = work_out_drive();
  draw_drive_pie(drive);
  // The BIOS memory size is read anew just before the memory pie.
  draw_memory(work_out_memory(conventional_memory_kb()), detail);
  draw_legend_and_bars(drive);
  draw_drive_labels(detail);
  draw_bar_captions();
  draw_mount_line();
  draw_headline_and_prompt();
}

}  // namespace kiv
