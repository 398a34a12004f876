// The graphics front's home on the host and the simulated PC: the screen is
// the session's framebuffer; each call is written to the trace as made, the
// texts drawn are kept in the picture's text layer, and drawing is charged
// as time on the machine.
#include <cstdio>
#include <string>

#include "drawing/text.h"
#include "platform/graphics.h"
#include "platform/graphics_home.h"
#include "platform/session.h"
#include "platform/trace.h"

namespace {

using platform::GraphicsFailure;

constexpr int16_t kVgaHeight = 480;
constexpr int16_t kEgaHeight = 350;
constexpr int16_t kScreenWidth = 640;

platform::Framebuffer& framebuffer() { return platform::session().framebuffer(); }

}  // namespace

namespace graphics_home {

void note_call(const Call& call) {
  if (!platform::trace().enabled()) return;
  std::string line = "gfx ";
  line += call.name;
  for (int i = 0; call.pattern && i < 8; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02x", call.pattern[i]);
    line += hex;
  }
  auto number = [&line](int16_t value) {
    line += ' ';
    line += std::to_string(value);
  };
  for (int i = 0; i < call.number_count; ++i) number(call.numbers[i]);
  for (int32_t i = 0; i < call.point_values; ++i) number(call.points[i]);
  if (call.has_text) {
    line += ' ';
    line += platform::quote_text(call.text ? call.text : "");
  }
  platform::trace().event(line);
}

int16_t registered_driver() {
  if (platform::machine().graphics_failure() == GraphicsFailure::driver) return grInvalidDriver;
  return platform::machine().ega_screen() ? EGA : VGA;
}

bool font_fails(int16_t font) {
  GraphicsFailure failure = platform::machine().graphics_failure();
  return failure == (font == TRIPLEX_FONT ? GraphicsFailure::trip : GraphicsFailure::litt);
}

// Size the screen for the adapter, clear it and open the display if the run
// has one; the clearing is charged as drawing.
int16_t enter_mode(int16_t& height) {
  bool ega = platform::machine().ega_screen();
  platform::Video& video = platform::session().video();
  platform::Framebuffer& fb = video.framebuffer();
  fb.width = kScreenWidth;
  fb.height = ega ? kEgaHeight : kVgaHeight;
  height = fb.height;
  if (platform::machine().graphics_failure() == GraphicsFailure::init) return grNotDetected;
  fb.pixels.fill(0);
  fb.texts.clear();
  if (video.display() != nullptr && !video.open()) return grNotDetected;
  drawn(static_cast<uint32_t>(fb.width) * static_cast<uint32_t>(fb.height));
  return ega ? EGA : VGA;
}

void leave_mode() { platform::session().video().close(); }

gfx::Surface surface() {
  platform::Framebuffer& fb = framebuffer();
  return {fb.pixels.data(), fb.width, fb.width, fb.height};
}

void drawn(uint32_t pixels) {
  if (pixels > 0) ++framebuffer().generation;
  platform::session().advance_us(platform::machine().drawing_us(pixels));
}

void shape_drawn(uint32_t pixels) {
  if (pixels > 0) framebuffer().texts.drawn(framebuffer());
  drawn(pixels);
}

void text_drawn(int16_t x, int16_t y, const char* text, const gfx::State& state, uint32_t pixels) {
  platform::Framebuffer& fb = framebuffer();
  const gfx::TextStyle& style = state.text;
  int32_t length = gfx::text_width(style, text);
  int32_t height = gfx::text_height(style);
  platform::TextEntry entry;
  entry.text = text;
  entry.upright = style.direction == gfx::kVertical;
  entry.box = {x, y, static_cast<int16_t>(entry.upright ? height : length),
               static_cast<int16_t>(entry.upright ? length : height)};
  entry.colour = state.colour;
  entry.font = style.font;
  entry.rank = style.rank;
  fb.texts.add(fb, std::move(entry));
  drawn(pixels);
}

}  // namespace graphics_home
