#include "control/run_state.h"
#include "platform/graphics.h"
#include "saver/help_screen.h"
#include "saver/saver_support.h"

namespace kiv {
namespace {

struct usage_line {
  int16_t y_offset;  // below the screen's vertical centre
  const char* text;
};

// The gaps between some lines are part of the layout; the blanks inside and
// at the end of the texts are as the user sees them.
constexpr usage_line kUsage[] = {
    {0, "Program syntax: KIV Driveletter Options  Ex.:   KIV B "},
    {10, "Example1 to graph B drive. Use may use any drive A-Z default is C"},
    {20, "program displays in K if less than a 2 meg capacity drive"},
    {30, "Valid options  are S (scan all drives) and B (use bios graphics)"},
    {50, "Example2:  KIV C S  (scan all hard drives start with C)"},
    {60, "Example3:  KIV A B  Would display A drive but program will  "},
    {70, "use slower bios graphics instead of direct video memory "},
    {80, "This may correct some graphics problems. "},
    {100, "If a mouse driver is loaded you can mouse through  "},
    {110, "your drives with left button or exit with right button . "},
    {130, "Floppy drives without disk are also skipped. "},
    {170, "Program presents a graphical picture of a"},
    {180, "hard or floppy drive. Followed by five screen savers "},
    {190, "which will execute until a key is hit"},
};

}  // namespace

// Write the lines from the top down, each 240 pixels left of the centre.
void draw_usage_text() {
  const screen_geom& g = the_run.screen_geom;
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  const int16_t x = i16(g.midx - 240);
  for (const usage_line& line : kUsage) outtextxy(x, i16(g.midy + line.y_offset), line.text);
}

}  // namespace kiv
