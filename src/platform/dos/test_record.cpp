// The record a test run keeps: the answers of the services as text lines and
// the screen's four planes, for a test on the host to rebuild the same
// machine as a simulated PC and compare the pictures.
#include "platform/dos/call_times.h"
#include "platform/dos/dos_machine.h"
#include "platform/dos/frame_times.h"
#include "platform/dos/pit_clock.h"
#include "platform/dos/real_mode.h"
#include "platform/dos/vga_planes.h"

namespace dos {

ProgramMemory program_memory;
bool software_arithmetic_asked = false;

// The stack's ends, laid out by kiv.ld.
extern "C" char kiv_bss_end[], kiv_stack_top[];

namespace {
constexpr uint8_t kStackPattern = 0x5A;
}  // namespace

void mark_stack() {
  uint32_t sp;
  asm volatile("movl %%esp, %0" : "=r"(sp));
  // Leave a margin for this function's own frame.
  for (char* p = kiv_bss_end; p + 256 < reinterpret_cast<char*>(sp); ++p)
    *reinterpret_cast<volatile char*>(p) = static_cast<char>(kStackPattern);
}

uint16_t stack_high_water() {
  const char* p = kiv_bss_end;
  while (p < kiv_stack_top && static_cast<uint8_t>(*p) == kStackPattern) ++p;
  return static_cast<uint16_t>(kiv_stack_top - p);
}

namespace {

constexpr uint16_t kAnswerSize = 6144;
char answers[kAnswerSize];
uint16_t answer_length = 0;
bool asked = false;
bool timed = false;

void append(char c) {
  if (answer_length < kAnswerSize) answers[answer_length++] = c;
}

void append_number(int64_t value) {
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char digits[20];
  const uint16_t count = decimal_digits(magnitude, digits);
  if (value < 0) append('-');
  for (uint16_t i = 0; i < count; ++i) append(digits[i]);
}

// The keys of the test script: at `at_ms` of waiting, `code` enters the
// BIOS keyboard buffer.
struct ScriptedKey {
  uint32_t at_ms;
  uint16_t code;
};
constexpr int kMaxKeys = 16;
ScriptedKey keys[kMaxKeys];
int key_count = 0, next_key = 0;
uint32_t waited_ms = 0;

// Copy the value of an environment variable into `value`; false when the
// environment has no such variable.
bool from_environment(const char* name, char* value, uint16_t size) {
  const uint16_t segment = far_read16(program_memory.psp_segment, 0x2C);
  uint16_t offset = 0;
  while (far_read8(segment, offset) != 0) {
    uint16_t i = 0;
    while (name[i] != 0 && far_read8(segment, static_cast<uint16_t>(offset + i)) == name[i]) ++i;
    if (name[i] == 0 && far_read8(segment, static_cast<uint16_t>(offset + i)) == '=') {
      uint16_t from = static_cast<uint16_t>(offset + i + 1), n = 0;
      for (; n + 1 < size && far_read8(segment, static_cast<uint16_t>(from + n)) != 0; ++n)
        value[n] = static_cast<char>(far_read8(segment, static_cast<uint16_t>(from + n)));
      value[n] = 0;
      return true;
    }
    while (far_read8(segment, offset) != 0) ++offset;
    ++offset;
  }
  return false;
}

uint32_t digit_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint32_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
  return 99;
}

// "ms:code,ms:code...": milliseconds in decimal, BIOS key codes in hex.
void read_key_script(const char* text) {
  while (*text && key_count < kMaxKeys) {
    ScriptedKey key{0, 0};
    for (; digit_value(*text) < 10; ++text) key.at_ms = key.at_ms * 10 + digit_value(*text);
    if (*text++ != ':') return;
    for (; digit_value(*text) < 16; ++text)
      key.code = static_cast<uint16_t>(key.code * 16 + digit_value(*text));
    keys[key_count++] = key;
    if (*text == ',') ++text;
  }
}

// INT 16h function 05h: put a key into the BIOS keyboard buffer.
void type_key(uint16_t code) {
  Registers r;
  r.ax = 0x0500;
  r.cx = code;
  interrupt<0x16>(r);
}

void write_planes(int16_t screen_height) {
  uint16_t file = file_create("PLANES.BIN");
  if (file == 0) return;
  uint8_t row[kVgaBytesPerRow * 8];
  const uint16_t rows_per_piece = 8;
  for (uint8_t plane = 0; plane < 4; ++plane) {
    for (int16_t y = 0; y < screen_height; y = static_cast<int16_t>(y + rows_per_piece)) {
      uint16_t rows = static_cast<uint16_t>(screen_height - y < rows_per_piece ? screen_height - y
                                                                               : rows_per_piece);
      uint16_t bytes = static_cast<uint16_t>(rows * kVgaBytesPerRow);
      planar_read(plane, static_cast<uint16_t>(y * kVgaBytesPerRow), row, bytes);
      file_write(file, row, bytes);
    }
  }
  file_close_handle(file);
}

}  // namespace

uint16_t decimal_digits(uint64_t value, char* out) {
  char reversed[20];
  uint16_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (uint16_t i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
  return count;
}

void start_recording_if_asked() {
  char script[128];
  asked = from_environment("KIVTEST", script, sizeof script);
  if (!asked) return;
  read_key_script(script);
  // A test of the arithmetic a PC without a coprocessor uses.
  if (from_environment("KIVNOFPU", script, sizeof script)) software_arithmetic_asked = true;
  timed = from_environment("KIVTIMED", script, sizeof script);
  // The timer set to its counting mode now, well before the first clock
  // mark: a tick the old mode had pending when it changes counts at once,
  // and would add a whole tick to the first stretch measured.
  if (timed) timer_take_over();
  if (timed && from_environment("KIVCALLTIMES", script, sizeof script)) measure_call_times();
  if (timed && from_environment("KIVFRAMES", script, sizeof script)) measure_frames();
}

namespace {
// The timer's clock in a timed run, beside the waiting so far.
void note_clock() {
  if (!timed) return;
  record("clock", {waited_ms, static_cast<int64_t>(timer_clocks())});
  record_call_times();
}
}  // namespace

void pass_test_time(uint32_t milliseconds) {
  waited_ms += milliseconds;
  for (; next_key < key_count && keys[next_key].at_ms <= waited_ms; ++next_key) {
    if (keys[next_key].code == 0)
      note_clock();
    else
      type_key(keys[next_key].code);
  }
}

uint32_t test_time_ms() { return waited_ms; }

bool recording() { return asked; }

bool timing() { return timed; }

void record(const char* name, std::initializer_list<int64_t> values) {
  record_named(name, nullptr, values);
}

void record_named(const char* name, const char* word, std::initializer_list<int64_t> values) {
  if (!asked) return;
  for (const char* c = name; *c; ++c) append(*c);
  if (word) {
    append(' ');
    for (const char* c = word; *c; ++c) append(*c);
  }
  for (int64_t value : values) {
    append(' ');
    append_number(value);
  }
  append('\n');
}

void note_graphics_mode(bool ega) {
  record(ega ? "graphics ega" : "graphics vga", {});
  note_clock();
}

void before_leaving_graphics(int16_t screen_height) {
  if (!asked) return;
  end_frames();
  // The mouse pointer is taken off the screen so that only the program's
  // own pixels are read.
  Registers r;
  r.ax = 0x0002;
  interrupt<0x33>(r);
  write_planes(screen_height);
  record("stack_used", {stack_high_water()});
  uint16_t file = file_create("ANSWERS.TXT");
  if (file == 0) return;
  file_write(file, answers, answer_length);
  file_close_handle(file);
}

uint16_t file_create(const char* name) {
  Registers r;
  r.ax = 0x3C00;
  r.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
  interrupt<0x21>(r);
  return r.carry ? 0 : r.ax;
}

void file_write(uint16_t handle, const void* data, uint16_t size) {
  Registers r;
  r.ax = 0x4000;
  r.bx = handle;
  r.cx = size;
  r.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(data));
  interrupt<0x21>(r);
}

void file_close_handle(uint16_t handle) {
  Registers r;
  r.ax = 0x3E00;
  r.bx = handle;
  interrupt<0x21>(r);
}

}  // namespace dos
