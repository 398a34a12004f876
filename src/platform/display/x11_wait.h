// Sleeping on an X11 desktop's connection until it has something to say.
// SDL's own wait fetches events a dozen times around each sleep; on a
// screen that changes once a second those fetches are most of the cost, so
// the window sleeps on the connection itself and fetches only when the
// desktop sent something.
#pragma once

#include <SDL.h>

namespace platform {

struct X11Connection {
  int fd = -1;  // -1: not on X11 (the window then waits through SDL)
  void* display = nullptr;
  int (*events_queued)(void* display, int mode) = nullptr;
  int (*flush)(void* display) = nullptr;
};

// The connection of a window on X11.
X11Connection x11_connection(SDL_Window* window);

// Sleep up to `timeout_ms` until the desktop sends something; at once when
// events already wait in the client library. True when there may be
// events to fetch.
bool x11_sleep(const X11Connection& connection, int timeout_ms);

}  // namespace platform
