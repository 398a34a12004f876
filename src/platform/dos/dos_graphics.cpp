// The graphics operations of graphics.h on a DOS PC: the drawing library
// writes straight into the planar screen of the VGA or EGA adapter.
#include "drawing/bars.h"
#include "drawing/ellipse.h"
#include "drawing/lines.h"
#include "drawing/pie.h"
#include "drawing/polygon.h"
#include "drawing/state.h"
#include "drawing/text.h"
#include "platform/dos/dos_machine.h"
#include "platform/dos/real_mode.h"
#include "platform/dos/vga_planes.h"
#include "platform/graphics.h"

const bgi_resource egavga_driver{"EGAVGA"};
const bgi_resource trip_font{"TRIP"};
const bgi_resource litt_font{"LITT"};

namespace {

constexpr int16_t kScreenWidth = 640;
constexpr int16_t kVgaHeight = 480;
constexpr int16_t kEgaHeight = 350;

gfx::State the_state;
int16_t last_result = grOk;
int16_t screen_height = kVgaHeight;
bool in_graphics = false;

// The adapter: VGA when the display combination call knows it, EGA when
// the EGA information call answers, else none.
int16_t detect_adapter() {
  dos::Registers r;
  r.ax = 0x1A00;
  dos::interrupt<0x10>(r);
  if ((r.ax & 0xFF) == 0x1A && ((r.bx & 0xFF) == 0x07 || (r.bx & 0xFF) == 0x08)) return VGA;
  r = {};
  r.ax = 0x1200;
  r.bx = 0x0010;
  dos::interrupt<0x10>(r);
  if ((r.bx & 0xFF) != 0x10) return EGA;
  return grNotDetected;
}

void set_video_mode(uint8_t mode) {
  dos::Registers r;
  r.ax = mode;
  dos::interrupt<0x10>(r);
}

// The screen for one drawing call, the adapter prepared for it.
gfx::Surface screen() {
  dos::planar_prepare();
  gfx::Surface surface;
  surface.width = kScreenWidth;
  surface.height = screen_height;
  surface.writer = &dos::kPlanarWriter;
  return surface;
}

}  // namespace

// ---- registration and mode --------------------------------------------------

// The driver is linked in: registering it always works. A PC without EGA
// or VGA finds out when graphics mode is entered.
int16_t registerbgidriver(const bgi_resource* driver) {
  if (driver != &egavga_driver) return grInvalidDriver;
  int16_t adapter = detect_adapter();
  return adapter < 0 ? VGA : adapter;
}

int16_t registerbgifont(const bgi_resource* font) {
  if (font == &trip_font) return TRIPLEX_FONT;
  if (font == &litt_font) return SMALL_FONT;
  return grInvalidFontNum;
}

void initgraph(int16_t* driver, int16_t* mode, const char*) {
  int16_t adapter = detect_adapter();
  if (adapter < 0) {
    last_result = grNotDetected;
    if (driver) *driver = last_result;
    return;
  }
  bool ega = adapter == EGA;
  set_video_mode(ega ? 0x10 : 0x12);
  screen_height = ega ? kEgaHeight : kVgaHeight;
  gfx::reset_state(the_state);
  in_graphics = true;
  dos::note_graphics_mode(ega);
  last_result = grOk;
  if (driver) *driver = adapter;
  if (mode) *mode = ega ? EGAHI : VGAHI;
}

int16_t graphresult() {
  int16_t result = last_result;
  last_result = grOk;
  return result;
}

void closegraph() {
  if (!in_graphics) return;
  dos::before_leaving_graphics(screen_height);
  set_video_mode(0x03);
  in_graphics = false;
}

int16_t getmaxx() { return kScreenWidth - 1; }

int16_t textwidth(const char* text) {
  return static_cast<int16_t>(text ? gfx::text_width(the_state.text, text) : 0);
}
int16_t getmaxy() { return static_cast<int16_t>(screen_height - 1); }

// ---- drawing state ------------------------------------------------------------

void setcolor(int16_t color) { gfx::set_colour(the_state, color); }

void setfillstyle(int16_t pattern, int16_t color) {
  if (!gfx::set_fill_style(the_state, pattern, color)) last_result = grError;
}

void setfillpattern(const uint8_t* pattern, int16_t color) {
  static constexpr uint8_t kBlank[8] = {};
  gfx::set_fill_pattern(the_state, pattern ? pattern : kBlank, color);
}

void moveto(int16_t x, int16_t y) { gfx::move_to(the_state, x, y); }

void settextstyle(int16_t font, int16_t direction, int16_t size) {
  if (!gfx::set_text_style(the_state, font, direction, size))
    last_result = font < DEFAULT_FONT || font > SMALL_FONT ? grInvalidFontNum : grError;
}

void setusercharsize(int16_t mult_x, int16_t div_x, int16_t mult_y, int16_t div_y) {
  if (!gfx::set_user_char_size(the_state, mult_x, div_x, mult_y, div_y)) last_result = grError;
}

// ---- shapes and text ------------------------------------------------------------

void bar(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  gfx::bar(screen(), the_state, left, top, right, bottom);
}

void bar3d(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t depth,
           int16_t topflag) {
  gfx::bar3d(screen(), the_state, left, top, right, bottom, depth, topflag != 0);
}

void pieslice(int16_t x, int16_t y, int16_t start_angle, int16_t end_angle, int16_t radius) {
  gfx::pie_slice(screen(), the_state, x, y, start_angle, end_angle, radius);
}

void fillellipse(int16_t x, int16_t y, int16_t x_radius, int16_t y_radius) {
  gfx::fill_ellipse(screen(), the_state, x, y, x_radius, y_radius);
}

void fillpoly(int16_t point_count, const int16_t* points) {
  gfx::fill_polygon(screen(), the_state, point_count, points);
}

void putpixel(int16_t x, int16_t y, int16_t color) {
  gfx::put_pixel(screen(), x, y, gfx::colour_number(color));
}

void outtext(const char* text) {
  if (text) gfx::draw_text_at_position(screen(), the_state, text);
}

void outtextxy(int16_t x, int16_t y, const char* text) {
  if (text) gfx::draw_text(screen(), the_state, x, y, text);
}
