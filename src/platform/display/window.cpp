#include "platform/display/window.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/display/pointer_arrow.h"
#include "platform/display/quiet_stderr.h"
#include "platform/display/sdl_keys.h"
#include "platform/display/sdl_library.h"
#include "platform/display/window_fit.h"
#include "platform/display/window_picture.h"
#include "platform/display/x11_wait.h"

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

// SDL's functions, once the library is loaded (a window exists only then).
const SdlLibrary& sdl() { return *sdl_library(); }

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

bool operator==(const WindowRect& a, const WindowRect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

bool desktop_available() { return named("DISPLAY") || named("WAYLAND_DISPLAY"); }

// ---- the open window ------------------------------------------------------------

struct WindowDisplay::Window {
  bool video_on = false;
  SDL_Window* window = nullptr;
  // The window's own pixels; a 32-bit copy of them when the desktop's
  // pixels have another size, blitted across after each frame.
  SDL_Surface* surface = nullptr;
  SDL_Surface* shadow = nullptr;
  // The desktop's connection, where the window sleeps between polls.
  X11Connection x11;
  // The 16 colours as pixels of the surface drawn into, and that format.
  std::array<uint32_t, 16> colours{};
  uint32_t colours_format = 0;
  uint32_t black = 0, white = 0;
  // The picture as the window shows it, to find the rows that changed.
  int picture_w = 0, picture_h = 0;
  std::vector<uint8_t> shown;
  uint64_t shown_generation = 0;
  // `repaint` asks for the whole window (new, exposed or resized);
  // `pointer_changed` for the pointer's old and new place.
  bool repaint = true;
  bool pointer_changed = false;
  // A changed picture waits for its frame's turn.
  bool frame_held = false;
  WindowRect shown_arrow{};
  bool arrow_shown = false;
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
  void take_input(InputSink& sink, Clock::time_point now);
  bool handle(const SDL_Event& event, InputSink& sink, Clock::time_point now);
  void move_pointer(int window_x, int window_y, InputSink& sink, bool always);
  bool needs_frame(const Framebuffer& framebuffer) const;
  void show(const Framebuffer& framebuffer);
  SDL_Surface* canvas_for(SDL_Surface* target);
  void fill_border(SDL_Surface* canvas, const WindowRect& place);
  WindowRect place_in_window() const;
};

WindowDisplay::Window::~Window() {
  if (shadow) sdl().FreeSurface(shadow);
  if (window) sdl().DestroyWindow(window);
  if (video_on) sdl().Quit();
}

// Start SDL's video on the desktop that is named; false (with SDL's error
// set) when it cannot be reached. `video_on` says whether SDL must be quit.
static bool start_video(bool& video_on) {
  // The picture goes straight into the window's own pixels: no renderer,
  // and no OpenGL stack loaded.
  sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A window of this program should not keep the desktop awake, nor turn
  // off the desktop's compositor.
  sdl().SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  sdl().SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Try only the kind of desktop that is named, so that a stale DISPLAY
  // does not fall through to a Wayland attempt (and its complaints).
  if (named("DISPLAY") != named("WAYLAND_DISPLAY"))
    sdl().SetHint(SDL_HINT_VIDEODRIVER, named("DISPLAY") ? "x11" : "wayland");
  {
    // SDL's error says why, in the program's own line.
    QuietStderr quiet;
    if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  }
  video_on = true;
  // Drivers that draw nowhere a person can see do not count as a desktop.
  const char* driver = sdl().GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    sdl().SetError("the video driver %s shows nothing", driver ? driver : "(none)");
    return false;
  }
  return true;
}

bool window_can_open(std::string& why) {
  if (!desktop_available()) {
    why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  const char* missing = nullptr;
  if (!sdl_library(&missing)) {
    why = std::string("SDL2 cannot be loaded: ") + (missing ? missing : "not installed");
    return false;
  }
  bool video_on = false;
  bool started = start_video(video_on);
  if (!started) {
    const char* variable = named("DISPLAY") ? "DISPLAY" : "WAYLAND_DISPLAY";
    const char* error = sdl().GetError();
    why = std::string(variable) + "=" + std::getenv(variable) + " cannot be used";
    if (error && *error) why += std::string(": ") + error;
  }
  if (video_on) sdl().Quit();
  return started;
}

// Open the window.
bool WindowDisplay::Window::create(const Framebuffer& framebuffer) {
  if (!start_video(video_on)) return false;

  SDL_Rect usable{0, 0, framebuffer.width, framebuffer.height};
  if (sdl().GetDisplayUsableBounds(0, &usable) != 0) {
    SDL_DisplayMode mode;
    if (sdl().GetDesktopDisplayMode(0, &mode) == 0) usable = {0, 0, mode.w, mode.h};
  }
  int scale =
      fit_scale(framebuffer.width, framebuffer.height, usable.w, usable.h - kDecorationRoom);
  window = sdl().CreateWindow("KIV", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              framebuffer.width * scale, framebuffer.height * scale,
                              SDL_WINDOW_RESIZABLE);
  if (!window) return false;
  sdl().SetWindowMinimumSize(window, framebuffer.width / 4, framebuffer.height / 4);
  if (!sdl().GetWindowSurface(window)) return false;
  picture_w = framebuffer.width;
  picture_h = framebuffer.height;
  x11 = x11_connection(window);

  // The program draws its own pointer when it wants one.
  sdl().ShowCursor(SDL_DISABLE);
  sdl().StartTextInput();
  x = static_cast<int16_t>(framebuffer.width / 2);
  y = static_cast<int16_t>(framebuffer.height / 2);
  return true;
}

WindowRect WindowDisplay::Window::place_in_window() const {
  int w = 0, h = 0;
  sdl().GetWindowSize(window, &w, &h);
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
  sdl().PumpEvents();
  SDL_Event event;
  while (sdl().PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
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
        repaint = true;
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
  if (pointer_visible) pointer_changed = true;
  sink.mouse(x, y, reported);
}

// ---- output ---------------------------------------------------------------------

// Whether the window shows something other than the framebuffer and pointer.
bool WindowDisplay::Window::needs_frame(const Framebuffer& framebuffer) const {
  return repaint || pointer_changed || framebuffer.generation != shown_generation;
}

// The 32-bit surface to draw into for the window's surface `target`, with
// the colours mapped to its pixel format.
SDL_Surface* WindowDisplay::Window::canvas_for(SDL_Surface* target) {
  SDL_Surface* canvas = target;
  if (target->format->BytesPerPixel != 4) {
    if (!shadow || shadow->w != target->w || shadow->h != target->h) {
      if (shadow) sdl().FreeSurface(shadow);
      shadow =
          sdl().CreateRGBSurfaceWithFormat(0, target->w, target->h, 32, SDL_PIXELFORMAT_XRGB8888);
      if (!shadow) return nullptr;
    }
    canvas = shadow;
  }
  if (canvas->format->format != colours_format) {
    for (size_t i = 0; i < colours.size(); ++i)
      colours[i] =
          sdl().MapRGB(canvas->format, static_cast<uint8_t>(kPalette[i] >> 16),
                       static_cast<uint8_t>(kPalette[i] >> 8), static_cast<uint8_t>(kPalette[i]));
    black = colours[0];
    white = colours[15];
    colours_format = canvas->format->format;
  }
  return canvas;
}

// Blacken the window around the picture (nothing when the picture fills it).
void WindowDisplay::Window::fill_border(SDL_Surface* canvas, const WindowRect& place) {
  const int right = place.x + place.w, bottom = place.y + place.h;
  const SDL_Rect border[] = {{0, 0, canvas->w, place.y},
                             {0, bottom, canvas->w, canvas->h - bottom},
                             {0, place.y, place.x, place.h},
                             {right, place.y, canvas->w - right, place.h}};
  for (const SDL_Rect& r : border)
    if (r.w > 0 && r.h > 0) sdl().FillRect(canvas, &r, black);
}

// Present a frame: the picture rows that changed since the last one (all of
// them after a repaint) and the pointer over them, converted and scaled
// straight into the window's pixels; only those rows go to the desktop.
void WindowDisplay::Window::show(const Framebuffer& framebuffer) {
  SDL_Surface* target = sdl().GetWindowSurface(window);
  if (!target) return;
  if (target != surface || framebuffer.width != picture_w || framebuffer.height != picture_h) {
    surface = target;
    picture_w = framebuffer.width;
    picture_h = framebuffer.height;
    repaint = true;
  }
  SDL_Surface* canvas = canvas_for(target);
  if (!canvas) return;
  const auto picture_size = static_cast<size_t>(picture_w) * picture_h;
  if (shown.size() != picture_size) {
    shown.assign(picture_size, 0);
    repaint = true;
  }

  const WindowRect place = letterbox(picture_w, picture_h, target->w, target->h);
  const WindowRect arrow = pointer_visible ? screen_span_to_window(place, picture_w, picture_h, x,
                                                                   y, kArrowWidth, kArrowHeight)
                                           : WindowRect{};
  PictureRows rows{0, picture_h};
  if (!repaint) {
    rows = changed_rows(framebuffer.pixels.data(), shown.data(), picture_w, picture_h);
    // The picture comes back where the pointer was.
    if (arrow_shown && !(pointer_visible && arrow == shown_arrow))
      rows = join(rows, rows_under(place, picture_h, shown_arrow));
  }
  const bool arrow_moves = pointer_visible && !(arrow_shown && arrow == shown_arrow);

  if (!rows.empty() || arrow_moves || repaint) {
    if (SDL_MUSTLOCK(canvas) && sdl().LockSurface(canvas) != 0) return;
    if (repaint) fill_border(canvas, place);
    auto* pixels = static_cast<uint8_t*>(canvas->pixels);
    WindowRect band = expand_picture(framebuffer.pixels.data(), picture_w, picture_h, colours,
                                     pixels, canvas->pitch, place, rows);
    if (pointer_visible) draw_arrow(pixels, canvas->pitch, arrow, place, black, white);
    if (SDL_MUSTLOCK(canvas)) sdl().UnlockSurface(canvas);

    SDL_Rect changed[2] = {sdl_rect(band), sdl_rect(intersect(arrow, place))};
    const int count = changed[1].w > 0 && changed[1].h > 0 ? 2 : 1;
    if (repaint) {
      if (canvas != target) sdl().UpperBlit(canvas, nullptr, target, nullptr);
      sdl().UpdateWindowSurface(window);
    } else {
      for (int i = 0; canvas != target && i < count; ++i) {
        SDL_Rect to = changed[i];
        sdl().UpperBlit(canvas, &changed[i], target, &to);
      }
      sdl().UpdateWindowSurfaceRects(window, changed, count);
    }
    std::memcpy(shown.data(), framebuffer.pixels.data(), picture_size);
  }
  shown_arrow = arrow;
  arrow_shown = pointer_visible;
  shown_generation = framebuffer.generation;
  repaint = false;
  pointer_changed = false;
}

// ---- the display ----------------------------------------------------------------

WindowDisplay::WindowDisplay() = default;
WindowDisplay::~WindowDisplay() = default;

bool WindowDisplay::open(const Framebuffer& framebuffer) {
  if (window_) return true;
  if (!desktop_available()) return false;
  // A desktop is named but cannot be used: say why, beside the program's
  // own "graphics error".
  const char* missing = nullptr;
  if (!sdl_library(&missing)) {
    std::fprintf(stderr, "kiv: cannot open a window: %s\n", missing ? missing : "no SDL2");
    return false;
  }
  auto window = std::make_unique<Window>();
  if (!window->create(framebuffer)) {
    if (const char* why = sdl().GetError(); why && *why)
      std::fprintf(stderr, "kiv: cannot open a window: %s\n", why);
    return false;
  }
  window->pointer_visible = pointer_visible_;
  if (!title_.empty()) sdl().SetWindowTitle(window->window, title_.c_str());
  window_ = std::move(window);
  return true;
}

void WindowDisplay::set_title(const std::string& title) {
  title_ = title;
  if (window_) sdl().SetWindowTitle(window_->window, title_.c_str());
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
  w.frame_held = w.needs_frame(framebuffer);
  if (w.frame_held && now - w.last_frame >= kFrameInterval) {
    w.last_frame = now;
    w.show(framebuffer);
    w.frame_held = false;
  }
}

bool WindowDisplay::wait_for_input(int timeout_ms) {
  if (!window_) return true;
  Window& w = *window_;
  int wait_ms = timeout_ms;
  if (w.frame_held) {
    // Whole milliseconds, rounded up, to the frame's turn.
    auto due =
        std::chrono::ceil<std::chrono::milliseconds>(w.last_frame + kFrameInterval - Clock::now());
    wait_ms = std::min(wait_ms, static_cast<int>(due.count()));
  }
  // An event put off to a later fetch (a click's release) is delivered
  // after a few more polls: look again soon.
  if (!w.held.empty()) wait_ms = std::min(wait_ms, 5);
  // Events SDL holds already need no wait.
  if (wait_ms <= 0 ||
      sdl().PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    return true;
  bool woken = false;
  if (w.x11.fd >= 0) {
    woken = x11_sleep(w.x11, wait_ms);
    // Fetch what came at the next poll; after a quiet sleep the polls right
    // after it need not fetch for a millisecond.
    w.last_input = woken ? Clock::time_point{} : Clock::now();
  } else {
    woken = sdl().WaitEventTimeout(nullptr, wait_ms) == 1;  // fetches as it waits
  }
  return woken || wait_ms < timeout_ms;
}

void WindowDisplay::set_pointer_visible(bool visible) {
  if (visible == pointer_visible_) return;
  pointer_visible_ = visible;
  if (!window_) return;
  window_->pointer_visible = visible;
  window_->pointer_changed = true;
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
  if (w.pointer_visible) w.pointer_changed = true;
  // Move the desktop's pointer only while it is over the window: a reset
  // should not pull it away from another application.
  if (sdl().GetMouseFocus() == w.window) {
    ScreenPoint p = screen_to_window(w.place_in_window(), w.picture_w, w.picture_h, x, y);
    sdl().WarpMouseInWindow(w.window, p.x, p.y);
  }
}

}  // namespace platform
