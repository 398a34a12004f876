#include "platform/display/x11_wait.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>

#include "platform/display/sdl_library.h"

namespace platform {

X11Connection x11_connection(SDL_Window* window) {
  X11Connection connection;
#if defined(SDL_VIDEO_DRIVER_X11)
  auto window_info =
      reinterpret_cast<decltype(&SDL_GetWindowWMInfo)>(sdl_symbol("SDL_GetWindowWMInfo"));
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window_info || !window_info(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return connection;
  // Xlib is already loaded by SDL; this only finds it.
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return connection;
  connection.events_queued = reinterpret_cast<int (*)(void*, int)>(dlsym(xlib, "XEventsQueued"));
  connection.flush = reinterpret_cast<int (*)(void*)>(dlsym(xlib, "XFlush"));
  if (!connection.events_queued || !connection.flush) return connection;
  connection.display = info.info.x11.display;
  connection.fd = ConnectionNumber(info.info.x11.display);
#else
  (void)window;
#endif
  return connection;
}

bool x11_sleep(const X11Connection& connection, int timeout_ms) {
  // Requests still buffered go out first: the desktop may answer them.
  connection.flush(connection.display);
  constexpr int kQueuedAlready = 0;  // count without reading the connection
  if (connection.events_queued(connection.display, kQueuedAlready) > 0) return true;
  pollfd wait{connection.fd, POLLIN, 0};
  return poll(&wait, 1, timeout_ms) != 0;
}

}  // namespace platform
