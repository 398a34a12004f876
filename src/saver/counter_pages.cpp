#include "common/keyboard.h"
#include "common/text.h"
#include "control/run_state.h"
#include "platform/graphics.h"
#include "platform/pc.h"
#include "saver/saver_sequence.h"
#include "saver/saver_support.h"
#include "saver/sweep_savers.h"
#include "screen/screen_geom.h"

namespace kiv {
namespace {

constexpr int16_t kCells = 599;

// Write `text` at (x, y) in `colour` with the 8 x 8 font at its own size.
void cell_text(int16_t x, int16_t y, int16_t colour, const char* text) {
  setcolor(colour);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  outtextxy(x, y, text);
}

}  // namespace

// Fill pages with cells of char_code and its character, 8 cells a row; a
// page stands 2 s once a cell reaches y = 440. char_code runs 1..255 and on
// from one sweep to the next.
bool counter_pages(int16_t& col) {
  saver_state& state = the_run.saver_state;
  clear_screen();
  int16_t tx = 20;
  int16_t ty = 40;
  for (int16_t i = 1; i <= kCells; ++i) {
    if (key_code_waiting()) return true;
    state.char_code = i16(state.char_code + 1);
    if (state.char_code == 256) state.char_code = 1;
    char number[4];
    format_decimal(state.char_code, number, sizeof number);
    const char character[2] = {static_cast<char>(static_cast<uint8_t>(state.char_code)), 0};
    advance_sweep_colour(col);

    cell_text(tx, ty, col, number);
    tx = i16(tx + 30);
    cell_text(tx, ty, i16(col - 1), character);
    tx = i16(tx + 40);

    if (ty > 420) {  // the page is full: show it, then start a new one
      pc::wait_seconds(2);
      tx = 20;
      ty = 20;
      clear_screen();
    }
    if (tx > 560) {
      tx = 20;
      ty = i16(ty + 20);
    }
    pc::wait_ms(100);
  }
  return false;
}

}  // namespace kiv
