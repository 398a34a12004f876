// The trace: one line per event, "MS EVENT", MS being the milliseconds since
// the start of the run (virtual on the simulated PC). docs/trace.md gives the
// format; tests outside the project read it, so it stays stable.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// The exit code of a run that --until stopped.
constexpr int kUntilExitCode = 124;

class Trace {
 public:
  // False for an empty path or one that cannot be written.
  bool open(const std::string& path);
  bool enabled() const { return file_ != nullptr; }
  // Where the lines' milliseconds come from (none: 0).
  void set_clock(uint64_t (*now_us)()) { now_us_ = now_us; }
  // Write one event line, stamped with the machine's clock.
  void event(const std::string& text);
  void printf_event(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void flush();
  void close();
  // Close the trace at the end of the run: `exit_code`, or when a write of
  // the trace failed, one line on stderr and 1 in place of a code of 0 or
  // of --until's 124.
  int finish(int exit_code);

 private:
  // Remember a failed write (a full disk shows at a flush or the close).
  void check();
  std::FILE* file_ = nullptr;
  uint64_t (*now_us_)() = nullptr;
  std::string path_;
  int error_ = 0;  // the first write's errno, 0 while all went well
};

Trace& trace();

// A text argument as the trace writes it: in double quotes, `"` and `\`
// escaped, bytes outside 32..126 as \xNN.
std::string quote_text(const char* text);

}  // namespace platform
