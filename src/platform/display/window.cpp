#include "platform/display/window.h"

#include <SDL.h>

#include <array>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/display/pointer_arrow.h"
#include "platform/display/sdl_keys.h"
#include "platform/display/window_fit.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Input is fetched from SDL at most this often: a key still arrives within
// about a millisecond, and the program's busy polling stays cheap.
constexpr auto kInputInterval = std::chrono::microseconds(1000);
// Frames at most this often: about 60 a second.
constexpr auto kFrameInterval = std::chrono::microseconds(16667);
// The shortest press the program sees: a release that comes sooner, or
// before the program has polled a few more times, waits, so that a click is
// not lost while the program was busy drawing or kept from the processor.
// (Its event loop reads the mouse within four polls: peek, read, a wait.)
constexpr auto kShortestClick = std::chrono::milliseconds(50);
constexpr uint64_t kShortestClickPolls = 4;
// Desktop height left for the window's title bar and frame.
constexpr int kDecorationRoom = 64;

bool named(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// The mouse driver's bit for an SDL button: 0 left, 1 right, 2 middle.
uint16_t button_bit(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

SDL_Rect sdl_rect(const WindowRect& r) { return {r.x, r.y, r.w, r.h}; }

}  // namespace

bool desktop_available() { return named("DISPLAY") || named("WAYLAND_DISPLAY"); }

// ---- the open window ------------------------------------------------------------

struct WindowDisplay::Window {
  bool video_on = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* picture = nullptr;
  SDL_Texture* arrow = nullptr;
  int picture_w = 0, picture_h = 0;
  // The framebuffer generation in the texture (`filled` once it holds one);
  // `stale` asks for a frame anyway (window exposed or resized, pointer
  // moved, shown or hidden).
  uint64_t shown_generation = 0;
  bool filled = false;
  bool stale = true;
  Clock::time_point last_input{};
  Clock::time_point last_frame{};
  // The pointer in screen pixels, as last delivered; the program's pointer
  // is drawn there while shown.
  int16_t x = 0, y = 0;
  bool pointer_visible = false;
  // The buttons held, and those the mouse driver reports: the same, except
  // that a reset of the driver lets go of them until a button changes.
  uint16_t buttons = 0;
  uint16_t reported = 0;
  bool report_due = false;
  KeyTranslator keys;
  std::vector<uint16_t> codes;
  // Polls so far, and when each button (bit 0, 1, 2) was last pressed.
  uint64_t polls = 0;
  std::array<Clock::time_point, 3> pressed_at{};
  std::array<uint64_t, 3> pressed_poll{};
  // Events put off to a later fetch (see handle).
  std::deque<SDL_Event> held;

  ~Window();
  bool create(const Framebuffer& framebuffer);
  bool make_picture(int width, int height);
  void take_input(InputSink& sink, Clock::time_point now);
  bool handle(const SDL_Event& event, InputSink& sink, Clock::time_point now);
  void move_pointer(int window_x, int window_y, InputSink& sink, bool always);
  void show(const Framebuffer& framebuffer);
  void fill_picture(const Framebuffer& framebuffer);
  WindowRect place_in_window() const;
  WindowRect place_in_output() const;
};

WindowDisplay::Window::~Window() {
  if (arrow) SDL_DestroyTexture(arrow);
  if (picture) SDL_DestroyTexture(picture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  if (video_on) SDL_Quit();
}

// Start SDL's video on the desktop that is named; false (with SDL's error
// set) when it cannot be reached. `video_on` says whether SDL must be quit.
static bool start_video(bool& video_on) {
  // Software rendering into the desktop's own window surface: no OpenGL
  // stack is loaded, which keeps the program small.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A window of this program should not keep the desktop awake, nor turn
  // off the desktop's compositor.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Try only the kind of desktop that is named, so that a stale DISPLAY
  // does not fall through to a Wayland attempt (and its complaints).
  if (named("DISPLAY") != named("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, named("DISPLAY") ? "x11" : "wayland");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  video_on = true;
  // Drivers that draw nowhere a person can see do not count as a desktop.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    SDL_SetError("the video driver %s shows nothing", driver ? driver : "(none)");
    return false;
  }
  return true;
}

bool window_can_open(std::string& why) {
  if (!desktop_available()) {
    why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  bool video_on = false;
  bool started = start_video(video_on);
  if (!started) {
    const char* variable = named("DISPLAY") ? "DISPLAY" : "WAYLAND_DISPLAY";
    const char* error = SDL_GetError();
    why = std::string(variable) + "=" + std::getenv(variable) + " cannot be used";
    if (error && *error) why += std::string(": ") + error;
  }
  if (video_on) SDL_Quit();
  return started;
}

// Open the window, its software renderer and the two textures.
bool WindowDisplay::Window::create(const Framebuffer& framebuffer) {
  if (!start_video(video_on)) return false;

  SDL_Rect usable{0, 0, framebuffer.width, framebuffer.height};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) usable = {0, 0, mode.w, mode.h};
  }
  int scale =
      fit_scale(framebuffer.width, framebuffer.height, usable.w, usable.h - kDecorationRoom);
  window =
      SDL_CreateWindow("KIV", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       framebuffer.width * scale, framebuffer.height * scale, SDL_WINDOW_RESIZABLE);
  if (!window) return false;
  SDL_SetWindowMinimumSize(window, framebuffer.width / 4, framebuffer.height / 4);
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer || !make_picture(framebuffer.width, framebuffer.height)) return false;

  arrow = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                            kArrowWidth, kArrowHeight);
  if (!arrow) return false;
  auto pixels = arrow_pixels();
  SDL_UpdateTexture(arrow, nullptr, pixels.data(), kArrowWidth * 4);
  SDL_SetTextureBlendMode(arrow, SDL_BLENDMODE_BLEND);

  // The program draws its own pointer when it wants one.
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  x = static_cast<int16_t>(framebuffer.width / 2);
  y = static_cast<int16_t>(framebuffer.height / 2);
  return true;
}

// Make the texture the framebuffer is copied into.
bool WindowDisplay::Window::make_picture(int width, int height) {
  if (picture) SDL_DestroyTexture(picture);
  picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              width, height);
  picture_w = width;
  picture_h = height;
  filled = false;
  stale = true;
  return picture != nullptr;
}

WindowRect WindowDisplay::Window::place_in_window() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return letterbox(picture_w, picture_h, w, h);
}

WindowRect WindowDisplay::Window::place_in_output() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  return letterbox(picture_w, picture_h, w, h);
}

// ---- input ----------------------------------------------------------------------

// Fetch SDL's events and hand them to the sink, in order: events put off
// earlier go first, and one that must wait keeps those after it waiting.
void WindowDisplay::Window::take_input(InputSink& sink, Clock::time_point now) {
  while (!held.empty()) {
    if (!handle(held.front(), sink, now)) return;
    held.pop_front();
  }
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    if (!handle(event, sink, now)) {
      held.push_back(event);
      return;
    }
  }
}

// Deliver one event; false when it must wait for a later fetch.
bool WindowDisplay::Window::handle(const SDL_Event& event, InputSink& sink, Clock::time_point now) {
  switch (event.type) {
    case SDL_QUIT:
      sink.close_requested();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE)
        sink.close_requested();
      else
        stale = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      codes.clear();
      keys.translate(event, codes);
      for (uint16_t code : codes) sink.key(code);
      break;
    case SDL_MOUSEMOTION:
      move_pointer(event.motion.x, event.motion.y, sink, false);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      uint16_t bit = button_bit(event.button.button);
      if (!bit) break;
      auto index = static_cast<size_t>(std::countr_zero(bit));
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        pressed_at[index] = now;
        pressed_poll[index] = polls;
        buttons |= bit;
      } else {
        if (now - pressed_at[index] < kShortestClick ||
            polls - pressed_poll[index] < kShortestClickPolls)
          return false;
        buttons &= static_cast<uint16_t>(~bit);
      }
      reported = buttons;
      move_pointer(event.button.x, event.button.y, sink, true);
      break;
    }
    default:
      break;
  }
  return true;
}

// Deliver the pointer's screen pixel; `always` for button changes.
void WindowDisplay::Window::move_pointer(int window_x, int window_y, InputSink& sink, bool always) {
  ScreenPoint p = window_to_screen(place_in_window(), picture_w, picture_h, window_x, window_y);
  if (!always && p.x == x && p.y == y) return;
  x = static_cast<int16_t>(p.x);
  y = static_cast<int16_t>(p.y);
  if (pointer_visible) stale = true;
  sink.mouse(x, y, reported);
}

// ---- output ---------------------------------------------------------------------

// Copy the framebuffer into the texture through the palette.
void WindowDisplay::Window::fill_picture(const Framebuffer& framebuffer) {
  void* locked = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(picture, nullptr, &locked, &pitch) != 0) return;
  const uint8_t* source = framebuffer.pixels.data();
  for (int row = 0; row < picture_h; ++row) {
    auto* target = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) + row * pitch);
    for (int column = 0; column < picture_w; ++column)
      target[column] = 0xFF000000u | kPalette[*source++ & 0x0F];
  }
  SDL_UnlockTexture(picture);
  shown_generation = framebuffer.generation;
  filled = true;
}

// Present a frame: the framebuffer, copied into the texture when it changed,
// and the pointer over it.
void WindowDisplay::Window::show(const Framebuffer& framebuffer) {
  if (framebuffer.width != picture_w || framebuffer.height != picture_h) {
    if (!make_picture(framebuffer.width, framebuffer.height)) return;
  }
  if (!filled || framebuffer.generation != shown_generation) fill_picture(framebuffer);

  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  WindowRect place = place_in_output();
  SDL_Rect picture_rect = sdl_rect(place);
  SDL_RenderCopy(renderer, picture, nullptr, &picture_rect);
  if (pointer_visible) {
    SDL_Rect arrow_rect = sdl_rect(
        screen_span_to_window(place, picture_w, picture_h, x, y, kArrowWidth, kArrowHeight));
    SDL_RenderSetClipRect(renderer, &picture_rect);
    SDL_RenderCopy(renderer, arrow, nullptr, &arrow_rect);
    SDL_RenderSetClipRect(renderer, nullptr);
  }
  SDL_RenderPresent(renderer);
  stale = false;
}

// ---- the display ----------------------------------------------------------------

WindowDisplay::WindowDisplay() = default;
WindowDisplay::~WindowDisplay() = default;

bool WindowDisplay::open(const Framebuffer& framebuffer) {
  if (window_) return true;
  if (!desktop_available()) return false;
  auto window = std::make_unique<Window>();
  if (!window->create(framebuffer)) {
    // A desktop is named but cannot be used: say why, beside the program's
    // own "graphics error".
    if (const char* why = SDL_GetError(); why && *why)
      std::fprintf(stderr, "kiv: cannot open a window: %s\n", why);
    return false;
  }
  window->pointer_visible = pointer_visible_;
  window_ = std::move(window);
  return true;
}

void WindowDisplay::close() { window_.reset(); }

void WindowDisplay::pump(const Framebuffer& framebuffer, InputSink& sink) {
  if (!window_) return;
  Window& w = *window_;
  ++w.polls;
  if (w.report_due) {
    w.report_due = false;
    sink.mouse(w.x, w.y, w.reported);
  }
  Clock::time_point now = Clock::now();
  if (now - w.last_input >= kInputInterval) {
    w.last_input = now;
    w.take_input(sink, now);
  }
  bool changed = w.stale || framebuffer.generation != w.shown_generation;
  if (changed && now - w.last_frame >= kFrameInterval) {
    w.last_frame = now;
    w.show(framebuffer);
  }
}

void WindowDisplay::set_pointer_visible(bool visible) {
  if (visible == pointer_visible_) return;
  pointer_visible_ = visible;
  if (!window_) return;
  window_->pointer_visible = visible;
  window_->stale = true;
}

// Called by the mouse driver's reset. Besides centring the pointer, the reset
// lets go of the buttons until one changes, as a driver does until the mouse
// reports again: the program acts on a click and resets the mouse, and on
// this fast machine would otherwise act again on the same press many times.
// The release reaches the driver's state at the next poll, before any read.
void WindowDisplay::warp_pointer(int16_t x, int16_t y) {
  if (!window_) return;
  Window& w = *window_;
  w.x = x;
  w.y = y;
  w.reported = 0;
  w.report_due = true;
  if (w.pointer_visible) w.stale = true;
  // Move the desktop's pointer only while it is over the window: a reset
  // should not pull it away from another application.
  if (SDL_GetMouseFocus() == w.window) {
    ScreenPoint p = screen_to_window(w.place_in_window(), w.picture_w, w.picture_h, x, y);
    SDL_WarpMouseInWindow(w.window, p.x, p.y);
  }
}

}  // namespace platform
