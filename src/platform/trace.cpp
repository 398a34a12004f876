/*
 * Writes the run's trace file: open creates it, event and printf_event append one stamped line
 * each, and finish ends it. A failed write is not reported when it happens: check keeps the first
 * errno in error_, and only finish reports it, by closing the file, printing one line on stderr
 * and turning a successful exit code into 1.
 */
#include "platform/trace.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace platform {

bool Trace::open(const std::string& path) {
  if (path.empty()) return false;
  // Binary: the same bytes on every system, no CR before each newline.
  file_ = std::fopen(path.c_str(), "wb");
  path_ = path;
  error_ = 0;
  return file_ != nullptr;
}

void Trace::check() {
  // Only the first failure is kept, and one that left errno at 0 is recorded as EIO so that error_
  // stays nonzero.
  if (file_ && !error_ && std::ferror(file_)) error_ = errno ? errno : EIO;
}

void Trace::event(const std::string& text) {
  if (!file_) return;
  // Microseconds are cut to whole milliseconds: 2,499,999 gives 2499.
  uint64_t ms = now_us_ ? now_us_() / 1000 : 0;
  if (std::fprintf(file_, "%llu %s\n", static_cast<unsigned long long>(ms), text.c_str()) < 0)
    check();
}

void Trace::printf_event(const char* format, ...) {
  if (!file_) return;
  char buffer[512];
  va_list args;
  va_start(args, format);
  // Text past 511 bytes is cut off, and the buffer always ends with a terminating zero.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  event(buffer);
}

void Trace::flush() {
  if (file_ && std::fflush(file_) != 0) check();
}

void Trace::close() {
  if (!file_) return;
  flush();
  if (std::fclose(file_) != 0 && !error_) error_ = errno ? errno : EIO;
  file_ = nullptr;
}

int Trace::finish(int exit_code) {
  bool was_open = file_ != nullptr;
  close();
  if (!was_open || !error_) return exit_code;
  std::fprintf(stderr, "kiv: cannot write the trace %s: %s\n", path_.c_str(),
               std::strerror(error_));
  error_ = 0;
  // A run that ended as asked (0, or 124 at --until) has still failed.
  return exit_code == 0 || exit_code == kUntilExitCode ? 1 : exit_code;
}

Trace& trace() {
  static Trace the_trace;
  return the_trace;
}

std::string quote_text(const char* text) {
  std::string out = "\"";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p == '"' || *p == '\\') {
      out += '\\';
      out += static_cast<char>(*p);
    } else if (*p < 32 || *p > 126) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", *p);
      out += hex;
    } else {
      out += static_cast<char>(*p);
    }
  }
  out += '"';
  return out;
}

}  // namespace platform
