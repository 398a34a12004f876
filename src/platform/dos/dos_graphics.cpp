// The graphics front's home on a DOS PC: the drawing library writes straight
// into the planar screen of the VGA or EGA adapter; calls leave no record
// but their time in a measuring run (call_times.h, frame_times.h).
#include "platform/dos/call_times.h"
#include "platform/dos/dos_machine.h"
#include "platform/dos/frame_times.h"
#include "platform/dos/real_mode.h"
#include "platform/dos/vga_planes.h"
#include "platform/graphics.h"
#include "platform/graphics_home.h"

namespace {

constexpr int16_t kScreenWidth = 640;
constexpr int16_t kVgaHeight = 480;
constexpr int16_t kEgaHeight = 350;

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

}  // namespace

namespace graphics_home {

void note_call(const Call& call) {
  dos::call_begins(call.name);
  dos::frame_call(call.name);
}

// The driver is linked in: registering it always works. A PC without EGA
// or VGA finds out when graphics mode is entered.
int16_t registered_driver() {
  int16_t adapter = detect_adapter();
  return adapter < 0 ? VGA : adapter;
}

bool font_fails(int16_t) { return false; }

int16_t enter_mode(int16_t& height) {
  int16_t adapter = detect_adapter();
  if (adapter < 0) return adapter;
  bool ega = adapter == EGA;
  set_video_mode(ega ? 0x10 : 0x12);
  screen_height = ega ? kEgaHeight : kVgaHeight;
  height = screen_height;
  in_graphics = true;
  dos::note_graphics_mode(ega);
  dos::planar_use_mask_writes(!ega);
  return adapter;
}

void leave_mode() {
  if (!in_graphics) return;
  dos::before_leaving_graphics(screen_height);
  set_video_mode(0x03);
  in_graphics = false;
}

// The adapter is prepared for every drawing call.
gfx::Surface surface() {
  dos::planar_prepare();
  gfx::Surface surface;
  surface.width = kScreenWidth;
  surface.height = screen_height;
  surface.writer = &dos::planar_writer();
  return surface;
}

void drawn(uint32_t pixels) {
  dos::call_ends();
  dos::frame_drawn(pixels);
}
void shape_drawn(uint32_t pixels) { drawn(pixels); }
void text_drawn(int16_t, int16_t, const char*, const gfx::State&, uint32_t pixels) {
  drawn(pixels);
}

}  // namespace graphics_home
