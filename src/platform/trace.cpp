#include "platform/trace.h"

#include <cstdarg>

namespace platform {

bool Trace::open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void Trace::event(const std::string& text) {
  if (!file_) return;
  uint64_t ms = now_us_ ? now_us_() / 1000 : 0;
  std::fprintf(file_, "%llu %s\n", static_cast<unsigned long long>(ms), text.c_str());
}

void Trace::printf_event(const char* format, ...) {
  if (!file_) return;
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  event(buffer);
}

void Trace::flush() {
  if (file_) std::fflush(file_);
}

void Trace::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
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
