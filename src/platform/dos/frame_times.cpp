// The frames of a measuring run (frame_times.h).
#include "platform/dos/frame_times.h"

#include "platform/dos/dos_machine.h"
#include "platform/dos/pit_clock.h"

namespace dos {
namespace {

// Set only once FRAMES.TXT has been created, and cleared by end_frames; each entry point checks it
// first, so calls before measure_frames or after end_frames do nothing.
bool measuring = false;
uint16_t file = 0;
uint64_t busy_since = 0;
// Totals since the last frame line, zeroed each time frame_waits writes one.
uint32_t calls = 0, pixels = 0;
const char* call_name = "-";
const char* drawing_name = "-";

// The words and numbers of one line, separated by spaces.
class Line {
 public:
  Line& word(const char* text) {
    space();
    for (const char* c = text; *c && length_ < kLast; ++c) text_[length_++] = *c;
    return *this;
  }
  Line& number(uint64_t value) {
    char digits[20];
    const uint16_t count = decimal_digits(value, digits);
    space();
    for (uint16_t i = 0; i < count && length_ < kLast; ++i) text_[length_++] = digits[i];
    return *this;
  }
  // kLast stops words and numbers two bytes short of the 96, so the CR LF here always fits; a Line
  // is written once.
  void write() {
    text_[length_++] = '\r';
    text_[length_++] = '\n';
    file_write(file, text_, length_);
  }

 private:
  static constexpr uint16_t kLast = 94;  // room for the line end
  void space() {
    if (length_ > 0 && length_ < kLast) text_[length_++] = ' ';
  }
  char text_[96];
  uint16_t length_ = 0;
};

}  // namespace

void measure_frames() {
  file = file_create("FRAMES.TXT");
  if (file == 0) return;
  measuring = true;
  // The difference of two readings in a row is what one timer_clocks call costs, the share of it
  // each busy time carries.
  const uint64_t first = timer_clocks();
  Line().word("overhead").number(timer_clocks() - first).write();
  busy_since = timer_clocks();
}

void frame_call(const char* name) {
  if (measuring) call_name = name;
}

void frame_drawn(uint32_t written) {
  if (!measuring) return;
  ++calls;
  pixels += written;
  if (written > 0) drawing_name = call_name;
}

void frame_waits(uint32_t waited_ms) {
  if (!measuring) return;
  // busy_since was set at the start or after the last wait, so the file write below, coming after
  // this reading and before frame_resumes, is outside every busy time.
  const uint64_t busy = timer_clocks() - busy_since;
  Line().number(waited_ms).number(calls).number(pixels).number(busy).word(drawing_name).write();
  calls = pixels = 0;
  drawing_name = "-";
}

void frame_resumes() {
  if (measuring) busy_since = timer_clocks();
}

void end_frames() {
  if (!measuring) return;
  measuring = false;
  file_close_handle(file);
}

}  // namespace dos
