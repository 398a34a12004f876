// The graphics front: the operations of graphics.h (the program's graphics
// calls) on the host and the simulated PC. Each call is written to the trace
// as made, drawn into the session's framebuffer by the drawing library
// (src/drawing) and charged as drawing time.
#include <cstdio>
#include <string>

#include "drawing/bars.h"
#include "drawing/ellipse.h"
#include "drawing/lines.h"
#include "drawing/pie.h"
#include "drawing/polygon.h"
#include "drawing/state.h"
#include "drawing/text.h"
#include "platform/graphics.h"
#include "platform/session.h"
#include "platform/trace.h"

const bgi_resource egavga_driver{"EGAVGA"};
const bgi_resource trip_font{"TRIP"};
const bgi_resource litt_font{"LITT"};

namespace {

using platform::GraphicsFailure;

gfx::State the_state;
int16_t last_result = grOk;

constexpr int16_t kVgaHeight = 480;
constexpr int16_t kEgaHeight = 350;
constexpr int16_t kScreenWidth = 640;

platform::Framebuffer& framebuffer() { return platform::session().framebuffer(); }

gfx::Surface screen() {
  platform::Framebuffer& fb = framebuffer();
  return {fb.pixels.data(), fb.width, fb.width, fb.height};
}

// Charge one call and note a changed picture.
void finish(uint32_t pixels) {
  if (pixels > 0) ++framebuffer().generation;
  platform::session().advance_us(platform::machine().drawing_us(pixels));
}

// A shape drawn: texts it drew over are gone from the picture's text layer.
void finish_shape(uint32_t pixels) {
  if (pixels > 0) framebuffer().texts.drawn(framebuffer());
  finish(pixels);
}

// A text drawn at (x, y) in the current style: noted in the text layer.
void finish_text(int16_t x, int16_t y, const char* text, uint32_t pixels) {
  platform::Framebuffer& fb = framebuffer();
  const gfx::TextStyle& style = the_state.text;
  int32_t length = gfx::text_width(style, text);
  int32_t height = gfx::text_height(style);
  platform::TextEntry entry;
  entry.text = text;
  entry.upright = style.direction == gfx::kVertical;
  entry.box = {x, y, static_cast<int16_t>(entry.upright ? height : length),
               static_cast<int16_t>(entry.upright ? length : height)};
  entry.colour = the_state.colour;
  entry.font = style.font;
  fb.texts.add(fb, std::move(entry));
  finish(pixels);
}

// The trace line of a call with a text argument.
void trace_text(const char* name, const std::string& numbers, const char* text) {
  if (!platform::trace().enabled()) return;
  std::string line = "gfx ";
  line += name;
  if (!numbers.empty()) {
    line += ' ';
    line += numbers;
  }
  line += ' ';
  line += platform::quote_text(text ? text : "");
  platform::trace().event(line);
}

// Size the screen for the adapter, clear it, reset the drawing state and
// open the display if the run has one; false when the mode cannot be entered.
bool enter_mode(bool ega) {
  platform::Video& video = platform::session().video();
  platform::Framebuffer& fb = video.framebuffer();
  fb.width = kScreenWidth;
  fb.height = ega ? kEgaHeight : kVgaHeight;
  if (platform::machine().graphics_failure() == GraphicsFailure::init) return false;
  fb.pixels.fill(0);
  fb.texts.clear();
  gfx::reset_state(the_state);
  return video.display() == nullptr || video.open();
}

}  // namespace

// ---- registration and mode --------------------------------------------------

int16_t registerbgidriver(const bgi_resource* driver) {
  trace_text("registerbgidriver", "", driver ? driver->name : "");
  if (driver != &egavga_driver || platform::machine().graphics_failure() == GraphicsFailure::driver)
    return grInvalidDriver;
  return platform::machine().ega_screen() ? EGA : VGA;
}

int16_t registerbgifont(const bgi_resource* font) {
  trace_text("registerbgifont", "", font ? font->name : "");
  GraphicsFailure failure = platform::machine().graphics_failure();
  if (font == &trip_font) return failure == GraphicsFailure::trip ? grInvalidFont : TRIPLEX_FONT;
  if (font == &litt_font) return failure == GraphicsFailure::litt ? grInvalidFont : SMALL_FONT;
  return grInvalidFontNum;
}

void initgraph(int16_t* driver, int16_t* mode, const char* path) {
  int16_t asked_driver = driver ? *driver : 0;
  int16_t asked_mode = mode ? *mode : 0;
  trace_text("initgraph", std::to_string(asked_driver) + " " + std::to_string(asked_mode), path);
  bool ega = platform::machine().ega_screen();
  if (!enter_mode(ega)) {
    last_result = grNotDetected;
    if (driver) *driver = last_result;
    return;
  }
  last_result = grOk;
  if (driver) *driver = ega ? EGA : VGA;
  if (mode) *mode = ega ? EGAHI : VGAHI;
  finish(static_cast<uint32_t>(framebuffer().width) * static_cast<uint32_t>(framebuffer().height));
}

int16_t graphresult() {
  int16_t result = last_result;
  last_result = grOk;
  return result;
}

void closegraph() {
  platform::trace().event("gfx closegraph");
  platform::session().video().close();
}

int16_t getmaxx() { return static_cast<int16_t>(framebuffer().width - 1); }
int16_t getmaxy() { return static_cast<int16_t>(framebuffer().height - 1); }

int16_t textwidth(const char* text) {
  return static_cast<int16_t>(text ? gfx::text_width(the_state.text, text) : 0);
}

// ---- drawing state ------------------------------------------------------------

void setcolor(int16_t color) {
  platform::trace().printf_event("gfx setcolor %d", color);
  gfx::set_colour(the_state, color);
  finish(0);
}

void setfillstyle(int16_t pattern, int16_t color) {
  platform::trace().printf_event("gfx setfillstyle %d %d", pattern, color);
  if (!gfx::set_fill_style(the_state, pattern, color)) last_result = grError;
  finish(0);
}

void setfillpattern(const uint8_t* pattern, int16_t color) {
  static constexpr uint8_t kBlank[8] = {};
  const uint8_t* bits = pattern ? pattern : kBlank;
  if (platform::trace().enabled()) {
    char hex[8 * 3 + 1] = {};
    for (int i = 0; i < 8; ++i) std::snprintf(hex + 3 * i, 4, "%02x ", bits[i]);
    platform::trace().printf_event("gfx setfillpattern %s%d", hex, color);
  }
  gfx::set_fill_pattern(the_state, bits, color);
  finish(0);
}

void moveto(int16_t x, int16_t y) {
  platform::trace().printf_event("gfx moveto %d %d", x, y);
  gfx::move_to(the_state, x, y);
  finish(0);
}

void settextstyle(int16_t font, int16_t direction, int16_t size) {
  platform::trace().printf_event("gfx settextstyle %d %d %d", font, direction, size);
  if (!gfx::set_text_style(the_state, font, direction, size))
    last_result = font < DEFAULT_FONT || font > SMALL_FONT ? grInvalidFontNum : grError;
  finish(0);
}

void setusercharsize(int16_t mult_x, int16_t div_x, int16_t mult_y, int16_t div_y) {
  platform::trace().printf_event("gfx setusercharsize %d %d %d %d", mult_x, div_x, mult_y, div_y);
  if (!gfx::set_user_char_size(the_state, mult_x, div_x, mult_y, div_y)) last_result = grError;
  finish(0);
}

// ---- shapes -------------------------------------------------------------------

void bar(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  platform::trace().printf_event("gfx bar %d %d %d %d", left, top, right, bottom);
  finish_shape(gfx::bar(screen(), the_state, left, top, right, bottom));
}

void bar3d(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t depth,
           int16_t topflag) {
  platform::trace().printf_event("gfx bar3d %d %d %d %d %d %d", left, top, right, bottom, depth,
                                 topflag);
  finish_shape(gfx::bar3d(screen(), the_state, left, top, right, bottom, depth, topflag != 0));
}

void pieslice(int16_t x, int16_t y, int16_t start_angle, int16_t end_angle, int16_t radius) {
  platform::trace().printf_event("gfx pieslice %d %d %d %d %d", x, y, start_angle, end_angle,
                                 radius);
  finish_shape(gfx::pie_slice(screen(), the_state, x, y, start_angle, end_angle, radius));
}

void fillellipse(int16_t x, int16_t y, int16_t x_radius, int16_t y_radius) {
  platform::trace().printf_event("gfx fillellipse %d %d %d %d", x, y, x_radius, y_radius);
  finish_shape(gfx::fill_ellipse(screen(), the_state, x, y, x_radius, y_radius));
}

void fillpoly(int16_t point_count, const int16_t* points) {
  if (platform::trace().enabled()) {
    std::string line = "gfx fillpoly " + std::to_string(point_count);
    for (int i = 0; points && i < 2 * point_count; ++i) {
      line += ' ';
      line += std::to_string(points[i]);
    }
    platform::trace().event(line);
  }
  finish_shape(gfx::fill_polygon(screen(), the_state, point_count, points));
}

void putpixel(int16_t x, int16_t y, int16_t color) {
  platform::trace().printf_event("gfx putpixel %d %d %d", x, y, color);
  finish_shape(gfx::put_pixel(screen(), x, y, gfx::colour_number(color)));
}

// ---- text -----------------------------------------------------------------------

void outtext(const char* text) {
  trace_text("outtext", "", text);
  if (!text) return finish(0);
  int16_t x = the_state.x, y = the_state.y;
  finish_text(x, y, text, gfx::draw_text_at_position(screen(), the_state, text));
}

void outtextxy(int16_t x, int16_t y, const char* text) {
  trace_text("outtextxy", std::to_string(x) + " " + std::to_string(y), text);
  if (!text) return finish(0);
  finish_text(x, y, text, gfx::draw_text(screen(), the_state, x, y, text));
}
