#include "platform/display/window.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/desktop_watch.h"
#include "platform/display/pointer_arrow.h"
#include "platform/display/quiet_stderr.h"
#include "platform/display/sdl_keys.h"
#include "platform/display/sdl_library.h"
#include "platform/display/window_fit.h"
#include "platform/display/window_picture.h"
#include "platform/display/x11_wait.h"

namespace platform {
namespace {

// Frames at most about 60 a second; input fetched from SDL at most every
// millisecond: a key still arrives at once, and the program's busy polling
// stays cheap.
constexpr FramePace kWindowPace{16667, 0, 0, 1000};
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

class WindowBackend final : public DisplayBackend {
 public:
  ~WindowBackend() override { close(); }
  FramePace pace() const override { return kWindowPace; }
  bool open(const Framebuffer& framebuffer) override;
  void close() override;
  void poll(const Framebuffer& framebuffer, InputRules& input) override;
  bool wants_frame() const override { return repaint || unfinished; }
  void present(const Frame& frame) override;
  bool wait(int timeout_ms) override;
  void set_title(const std::string& title) override;
  bool draws_pointer() const override { return true; }
  void move_pointer(int16_t x, int16_t y) override;

 private:
  bool create(const Framebuffer& framebuffer);
  void handle(const SDL_Event& event, InputRules& input);
  ScreenPoint screen_point(int window_x, int window_y) const;
  SDL_Surface* canvas_for(SDL_Surface* target);
  void fill_border(SDL_Surface* canvas, const WindowRect& place);
  WindowRect place_in_window() const;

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
  int picture_w = 0, picture_h = 0;
  // The whole window is drawn again (new, exposed or resized).
  bool repaint = true;
  bool unfinished = false;  // the last frame could not be drawn
  WindowRect shown_arrow{};
  bool arrow_shown = false;
  // The buttons held, as SDL last reported them.
  uint16_t buttons = 0;
  KeyTranslator keys;
  std::vector<uint16_t> codes;
};

void WindowBackend::close() {
  // Closing talks to the desktop as well: bounded as opening is, and the
  // signals act as before the window opened once it is gone.
  std::optional<DesktopConnectWatch> watch;
  if (window || video_on) watch.emplace();
  if (shadow) sdl().FreeSurface(shadow);
  if (window) sdl().DestroyWindow(window);
  if (video_on) sdl().Quit();
  shadow = nullptr;
  surface = nullptr;
  window = nullptr;
  video_on = false;
  x11 = {};
  repaint = true;
  unfinished = false;
  arrow_shown = false;
  buttons = 0;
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
  DesktopConnectWatch watch;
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
bool WindowBackend::create(const Framebuffer& framebuffer) {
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
  return true;
}

WindowRect WindowBackend::place_in_window() const {
  int w = 0, h = 0;
  sdl().GetWindowSize(window, &w, &h);
  return letterbox(picture_w, picture_h, w, h);
}

// ---- input ----------------------------------------------------------------------

// Hand SDL's events on, in order.
void WindowBackend::poll(const Framebuffer&, InputRules& input) {
  if (close_signal_received()) input.close();
  sdl().PumpEvents();
  SDL_Event event;
  while (sdl().PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
    handle(event, input);
}

void WindowBackend::handle(const SDL_Event& event, InputRules& input) {
  switch (event.type) {
    case SDL_QUIT:
      input.close();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE)
        input.close();
      else
        repaint = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      codes.clear();
      keys.translate(event, codes);
      for (uint16_t code : codes) input.key(code);
      break;
    case SDL_MOUSEMOTION: {
      ScreenPoint p = screen_point(event.motion.x, event.motion.y);
      input.pointer(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y), buttons);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      uint16_t bit = button_bit(event.button.button);
      if (!bit) break;
      if (event.type == SDL_MOUSEBUTTONDOWN)
        buttons |= bit;
      else
        buttons &= static_cast<uint16_t>(~bit);
      ScreenPoint p = screen_point(event.button.x, event.button.y);
      input.pointer(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y), buttons);
      break;
    }
    default:
      break;
  }
}

// The screen pixel under a window pixel.
ScreenPoint WindowBackend::screen_point(int window_x, int window_y) const {
  return window_to_screen(place_in_window(), picture_w, picture_h, window_x, window_y);
}

// ---- output ---------------------------------------------------------------------

// The 32-bit surface to draw into for the window's surface `target`, with
// the colours mapped to its pixel format.
SDL_Surface* WindowBackend::canvas_for(SDL_Surface* target) {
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
void WindowBackend::fill_border(SDL_Surface* canvas, const WindowRect& place) {
  const int right = place.x + place.w, bottom = place.y + place.h;
  const SDL_Rect border[] = {{0, 0, canvas->w, place.y},
                             {0, bottom, canvas->w, canvas->h - bottom},
                             {0, place.y, place.x, place.h},
                             {right, place.y, canvas->w - right, place.h}};
  for (const SDL_Rect& r : border)
    if (r.w > 0 && r.h > 0) sdl().FillRect(canvas, &r, black);
}

// Present a frame: the rectangles of the picture that changed since the last
// one (all of it after a repaint) and the pointer over them, converted and
// scaled straight into the window's pixels; only those go to the desktop.
void WindowBackend::present(const Frame& frame) {
  const Framebuffer& framebuffer = frame.picture;
  const bool pointer_visible = frame.pointer_visible;
  // A frame that cannot be drawn leaves the whole window to the next one.
  if (unfinished) repaint = true;
  unfinished = true;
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

  const WindowRect place = letterbox(picture_w, picture_h, target->w, target->h);
  const WindowRect arrow = pointer_visible
                               ? screen_span_to_window(place, picture_w, picture_h, frame.pointer_x,
                                                       frame.pointer_y, kArrowWidth, kArrowHeight)
                               : WindowRect{};
  ChangedAreas areas = repaint ? ChangedAreas::whole(picture_w, picture_h) : frame.changed;
  // The picture comes back where the pointer was.
  if (!repaint && arrow_shown && !(pointer_visible && arrow == shown_arrow))
    areas.add(area_under(place, picture_w, picture_h, shown_arrow));
  const bool arrow_moves = pointer_visible && !(arrow_shown && arrow == shown_arrow);

  if (!areas.empty() || arrow_moves || repaint) {
    if (SDL_MUSTLOCK(canvas) && sdl().LockSurface(canvas) != 0) return;
    if (repaint) fill_border(canvas, place);
    auto* pixels = static_cast<uint8_t*>(canvas->pixels);
    SDL_Rect changed[kMostChangedAreas + 1];
    int count = 0;
    for (const PictureArea& area : areas) {
      WindowRect written = expand_picture(framebuffer.pixels.data(), picture_w, picture_h, colours,
                                          pixels, canvas->pitch, place, area);
      if (written.w > 0 && written.h > 0) changed[count++] = sdl_rect(written);
    }
    if (pointer_visible) draw_arrow(pixels, canvas->pitch, arrow, place, black, white);
    if (SDL_MUSTLOCK(canvas)) sdl().UnlockSurface(canvas);
    if (WindowRect shown = intersect(arrow, place); shown.w > 0 && shown.h > 0)
      changed[count++] = sdl_rect(shown);

    if (repaint) {
      if (canvas != target) sdl().UpperBlit(canvas, nullptr, target, nullptr);
      sdl().UpdateWindowSurface(window);
    } else if (count > 0) {
      for (int i = 0; canvas != target && i < count; ++i) {
        SDL_Rect to = changed[i];
        sdl().UpperBlit(canvas, &changed[i], target, &to);
      }
      sdl().UpdateWindowSurfaceRects(window, changed, count);
    }
  }
  shown_arrow = arrow;
  arrow_shown = pointer_visible;
  repaint = false;
  unfinished = false;
}

// ---- the back end ---------------------------------------------------------------

bool WindowBackend::open(const Framebuffer& framebuffer) {
  if (window) return true;
  if (!desktop_available()) return false;
  // A desktop is named but cannot be used: say why, beside the program's
  // own "graphics error".
  const char* missing = nullptr;
  if (!sdl_library(&missing)) {
    std::fprintf(stderr, "kiv: cannot open a window: %s\n", missing ? missing : "no SDL2");
    return false;
  }
  bool created = false;
  {
    DesktopConnectWatch watch;
    created = create(framebuffer);
    if (created) watch.opened();
  }
  if (!created) {
    if (const char* why = sdl().GetError(); why && *why)
      std::fprintf(stderr, "kiv: cannot open a window: %s\n", why);
    close();
  }
  return created;
}

void WindowBackend::set_title(const std::string& title) {
  if (window) sdl().SetWindowTitle(window, title.c_str());
}

bool WindowBackend::wait(int timeout_ms) {
  // Events SDL holds already need no wait.
  if (sdl().PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
  if (x11.fd >= 0) return x11_sleep(x11, timeout_ms);
  return sdl().WaitEventTimeout(nullptr, timeout_ms) == 1;  // fetches as it waits
}

// Move the desktop's pointer only while it is over the window: a reset of
// the mouse driver should not pull it away from another application.
void WindowBackend::move_pointer(int16_t x, int16_t y) {
  if (sdl().GetMouseFocus() != window) return;
  ScreenPoint p = screen_to_window(place_in_window(), picture_w, picture_h, x, y);
  sdl().WarpMouseInWindow(window, p.x, p.y);
}

std::unique_ptr<DisplayBackend> make_window_backend() { return std::make_unique<WindowBackend>(); }

}  // namespace platform
