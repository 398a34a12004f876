// Standard error sent to /dev/null for a while: the desktop libraries SDL
// loads print their own lines when a desktop cannot be reached (a stale
// WAYLAND_DISPLAY, no XDG_RUNTIME_DIR), while the program says in one line
// of its own why there is no window.
#pragma once

namespace platform {

class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;  // the real standard error while this lasts
};

// Where the program's own lines go while standard error is quiet (the real
// standard error; STDERR_FILENO otherwise): a line that ends the run from
// another thread, such as a desktop that does not answer, must be seen.
int program_stderr();

}  // namespace platform
