// The graphics front: the operations of graphics.h (the program's graphics
// calls) for every home. It keeps the drawing state and the last result,
// draws through the drawing library (src/drawing) into the screen the home
// gives (graphics_home.h) and tells the home of each call, so a home only
// says how pixels reach its screen and what it records. Freestanding: it is
// built into the DOS program as well.
#include "drawing/bars.h"
#include "drawing/ellipse.h"
#include "drawing/lines.h"
#include "drawing/pie.h"
#include "drawing/polygon.h"
#include "drawing/state.h"
#include "drawing/text.h"
#include "platform/graphics.h"
#include "platform/graphics_home.h"

// The linked-in resources are told apart by address, not by name: registerbgidriver and
// registerbgifont compare the pointer they get with these objects, so another object named
// "EGAVGA" is refused.
const bgi_resource egavga_driver{"EGAVGA"};
const bgi_resource trip_font{"TRIP"};
const bgi_resource litt_font{"LITT"};

namespace {

using graphics_home::Call;

constexpr int16_t kScreenWidth = 640;

// The drawing state shared by every call (colour, fill, text style, current position), put back to
// its defaults by initgraph.
gfx::State the_state;
// Set by a failing call and kept until graphresult reads it; a later successful call does not
// clear it.
int16_t last_result = grOk;
// Only enter_mode changes this, on failure as well as success, so getmaxy gives 349 after an EGA
// mode is entered and 479 before any.
int16_t screen_height = 480;

// Note a call with up to six numbers and, when `has_text`, a text.
void note(const char* name, int16_t count, int16_t a = 0, int16_t b = 0, int16_t c = 0,
          int16_t d = 0, int16_t e = 0, int16_t f = 0) {
  // Each call is noted before it draws, so it is recorded with the numbers the program passed even
  // when drawing then fails or draws nothing.
  Call call;
  call.name = name;
  call.number_count = count;
  call.numbers[0] = a;
  call.numbers[1] = b;
  call.numbers[2] = c;
  call.numbers[3] = d;
  call.numbers[4] = e;
  call.numbers[5] = f;
  graphics_home::note_call(call);
}

// has_text is set even for a null text, which the home shows as "".
void note_text(const char* name, const char* text, int16_t count = 0, int16_t a = 0,
               int16_t b = 0) {
  Call call;
  call.name = name;
  call.number_count = count;
  call.numbers[0] = a;
  call.numbers[1] = b;
  call.text = text;
  call.has_text = true;
  graphics_home::note_call(call);
}

}  // namespace

// ---- registration and mode --------------------------------------------------

int16_t registerbgidriver(const bgi_resource* driver) {
  // A null driver is noted with an empty name and then refused, since it is not &egavga_driver;
  // the error is returned, not stored for graphresult.
  note_text("registerbgidriver", driver ? driver->name : "");
  if (driver != &egavga_driver) return grInvalidDriver;
  return graphics_home::registered_driver();
}

int16_t registerbgifont(const bgi_resource* font) {
  note_text("registerbgifont", font ? font->name : "");
  // The triplex resource gives font 1 and the small one font 2; any other pointer, null included,
  // gives -1 and so grInvalidFontNum, while a known font can still fail in the home.
  int16_t number = font == &trip_font ? TRIPLEX_FONT : font == &litt_font ? SMALL_FONT : -1;
  if (number < 0) return grInvalidFontNum;
  return graphics_home::font_fails(number) ? grInvalidFont : number;
}

void initgraph(int16_t* driver, int16_t* mode, const char* path) {
  // The caller's driver and mode are noted before they are overwritten; a null pointer is noted as
  // 0.
  note_text("initgraph", path, 2, driver ? *driver : 0, mode ? *mode : 0);
  // Reset before the mode is tried, so a failed initgraph also leaves the default state.
  gfx::reset_state(the_state);
  int16_t adapter = graphics_home::enter_mode(screen_height);
  if (adapter < 0) {
    last_result = grNotDetected;
    // On failure *driver gets grNotDetected (-2) and *mode is left as it was.
    if (driver) *driver = last_result;
    return;
  }
  last_result = grOk;
  if (driver) *driver = adapter;
  // An EGA adapter is given mode EGAHI (1), anything else VGAHI (2).
  if (mode) *mode = adapter == EGA ? EGAHI : VGAHI;
}

int16_t graphresult() {
  // Read and clear: a second call gives grOk unless a call failed in between.
  int16_t result = last_result;
  last_result = grOk;
  return result;
}

void closegraph() {
  note("closegraph", 0);
  graphics_home::leave_mode();
}

// The width is fixed at 640 on every adapter; only the height follows the mode.
int16_t getmaxx() { return kScreenWidth - 1; }
int16_t getmaxy() { return static_cast<int16_t>(screen_height - 1); }

int16_t textwidth(const char* text) {
  // A null text measures 0; nothing is noted or charged, since this draws nothing.
  return static_cast<int16_t>(text ? gfx::text_width(the_state.text, text) : 0);
}

// ---- drawing state ------------------------------------------------------------

void setcolor(int16_t color) {
  note("setcolor", 1, color);
  // drawn(0) tells the home a call happened without any pixel changing.
  gfx::set_colour(the_state, color);
  graphics_home::drawn(0);
}

void setfillstyle(int16_t pattern, int16_t color) {
  note("setfillstyle", 2, pattern, color);
  // A style the library refuses is stored as grError (-11) for graphresult.
  if (!gfx::set_fill_style(the_state, pattern, color)) last_result = grError;
  graphics_home::drawn(0);
}

void setfillpattern(const uint8_t* pattern, int16_t color) {
  // A null pattern is recorded and set as eight zero bytes; the bytes go before the colour in the
  // record.
  static constexpr uint8_t kBlank[8] = {};
  const uint8_t* bits = pattern ? pattern : kBlank;
  Call call;
  call.name = "setfillpattern";
  call.pattern = bits;
  call.numbers[0] = color;
  call.number_count = 1;
  graphics_home::note_call(call);
  gfx::set_fill_pattern(the_state, bits, color);
  graphics_home::drawn(0);
}

void moveto(int16_t x, int16_t y) {
  note("moveto", 2, x, y);
  gfx::move_to(the_state, x, y);
  graphics_home::drawn(0);
}

void settextstyle(int16_t font, int16_t direction, int16_t size) {
  note("settextstyle", 3, font, direction, size);
  if (!gfx::set_text_style(the_state, font, direction, size))
    last_result = font < DEFAULT_FONT || font > SMALL_FONT ? grInvalidFontNum : grError;
  graphics_home::drawn(0);
}

void setusercharsize(int16_t mult_x, int16_t div_x, int16_t mult_y, int16_t div_y) {
  note("setusercharsize", 4, mult_x, div_x, mult_y, div_y);
  if (!gfx::set_user_char_size(the_state, mult_x, div_x, mult_y, div_y)) last_result = grError;
  graphics_home::drawn(0);
}

// A hint beside the picture: not traced, no drawing time.
void settextrank(int16_t rank) { the_state.text.rank = rank; }

// ---- shapes -------------------------------------------------------------------

void bar(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  note("bar", 4, left, top, right, bottom);
  // Shapes report through shape_drawn, with the pixel count the library returns, so the home can
  // forget texts the shape drew over.
  graphics_home::shape_drawn(
      gfx::bar(graphics_home::surface(), the_state, left, top, right, bottom));
}

void bar3d(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t depth,
           int16_t topflag) {
  note("bar3d", 6, left, top, right, bottom, depth, topflag);
  // Any non-zero topflag counts as true.
  graphics_home::shape_drawn(gfx::bar3d(graphics_home::surface(), the_state, left, top, right,
                                        bottom, depth, topflag != 0));
}

void pieslice(int16_t x, int16_t y, int16_t start_angle, int16_t end_angle, int16_t radius) {
  note("pieslice", 5, x, y, start_angle, end_angle, radius);
  graphics_home::shape_drawn(
      gfx::pie_slice(graphics_home::surface(), the_state, x, y, start_angle, end_angle, radius));
}

void fillellipse(int16_t x, int16_t y, int16_t x_radius, int16_t y_radius) {
  note("fillellipse", 4, x, y, x_radius, y_radius);
  graphics_home::shape_drawn(
      gfx::fill_ellipse(graphics_home::surface(), the_state, x, y, x_radius, y_radius));
}

void fillpoly(int16_t point_count, const int16_t* points) {
  Call call;
  call.name = "fillpoly";
  call.numbers[0] = point_count;
  call.number_count = 1;
  call.points = points;
  // Two values a point, so the record lists every coordinate: 4 points give 8 values; a null list
  // or a count of 0 or less gives none. Computed in 32 bits, as 2 * 32767 does not fit in 16.
  call.point_values = points && point_count > 0 ? 2 * int32_t{point_count} : 0;
  graphics_home::note_call(call);
  graphics_home::shape_drawn(
      gfx::fill_polygon(graphics_home::surface(), the_state, point_count, points));
}

void putpixel(int16_t x, int16_t y, int16_t color) {
  note("putpixel", 3, x, y, color);
  // Drawn in its own colour through colour_number, not the state's colour, which stays as it was.
  graphics_home::shape_drawn(
      gfx::put_pixel(graphics_home::surface(), x, y, gfx::colour_number(color)));
}

// ---- text -----------------------------------------------------------------------

void outtext(const char* text) {
  note_text("outtext", text);
  // A null text is noted as "" and counts as a call that drew nothing.
  if (!text) return graphics_home::drawn(0);
  // Read before drawing, so the home records where the text began even if drawing moves the
  // current position.
  int16_t x = the_state.x, y = the_state.y;
  graphics_home::text_drawn(x, y, text, the_state,
                            gfx::draw_text_at_position(graphics_home::surface(), the_state, text));
}

void outtextxy(int16_t x, int16_t y, const char* text) {
  note_text("outtextxy", text, 2, x, y);
  if (!text) return graphics_home::drawn(0);
  // The text is recorded at the given (x, y) in the style and colour the state holds after
  // drawing.
  graphics_home::text_drawn(x, y, text, the_state,
                            gfx::draw_text(graphics_home::surface(), the_state, x, y, text));
}
