// The PC services: each call is written to the trace (all but the polls that
// change nothing) and answered by the machine of this run.
#include "platform/pc.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/session.h"
#include "platform/trace.h"

namespace pc {
namespace {

using platform::machine;
using platform::session;
using platform::trace;

unsigned long long wide(uint64_t value) { return static_cast<unsigned long long>(value); }

// Call the machine and write the trace line: after the call when it
// returns an answer, before it when it returns nothing.
template <typename Ret, typename Call, typename Line>
Ret answered(Call call, Line line) {
  if constexpr (std::is_void_v<Ret>) {
    line(0);
    call();
  } else {
    Ret answer = call();
    line(answer);
    return answer;
  }
}

#define KIV_TRACE_LINE(...) __VA_OPT__(trace().printf_event(__VA_ARGS__))

}  // namespace

// ---- The services every machine answers (pc_services.h) ---------------------

#define KIV_DEFINE_PC_SERVICE(Ret, call, answer_name, parameters, arguments, trace_line) \
  Ret call parameters {                                                                  \
    return answered<Ret>([&] { return machine().answer_name arguments; },                \
                         [&](const auto& answer) {                                       \
                           (void)answer;                                                 \
                           KIV_TRACE_LINE trace_line;                                    \
                         });                                                             \
  }
KIV_PC_SERVICES(KIV_DEFINE_PC_SERVICE)
#undef KIV_DEFINE_PC_SERVICE

// ---- DOS ---------------------------------------------------------------------

uint8_t dos_read_key() {
  uint8_t ch = 0;
  // The whole key is taken: the program reads one key and ends, so the
  // scan code DOS would hand out on a second read is never asked for.
  if (session().wait_for_key()) ch = static_cast<uint8_t>(session().keyboard().pop() & 0xFF);
  trace().printf_event("int 21.07 -> al=%02x", ch);
  return ch;
}

bool dos_console_ready() {
  session().poll();
  session().key_peeked();
  return !session().keyboard().empty();
}

// Open files by handle: small positive numbers, each standing for a file's
// contents as the machine gave them and how far they were read.
namespace {
struct OpenFile {
  bool open = false;
  std::string contents;
  size_t read = 0;
};
constexpr int kMaxFiles = 8;
OpenFile open_files[kMaxFiles];

OpenFile* file_of(FileHandle handle) {
  if (handle < 1 || handle > kMaxFiles || !open_files[handle - 1].open) return nullptr;
  return &open_files[handle - 1];
}
}  // namespace

FileHandle file_open_read(const char* name) {
  FileHandle handle = 0;
  if (auto contents = machine().read_file(name)) {
    for (int i = 0; i < kMaxFiles && handle == 0; ++i) {
      if (open_files[i].open) continue;
      open_files[i] = {true, std::move(*contents), 0};
      handle = i + 1;
    }
  }
  trace().printf_event("file open %s -> %d", platform::quote_text(name).c_str(), handle);
  return handle;
}

int32_t file_read_piece(FileHandle handle, char* buffer, int32_t size) {
  OpenFile* file = file_of(handle);
  if (!file || size < 2) return 0;
  // fgets, but counting what was read so that NUL bytes cannot hide a piece.
  int32_t length = 0;
  while (length < size - 1 && file->read < file->contents.size()) {
    char c = file->contents[file->read++];
    buffer[length++] = c;
    if (c == '\n') break;
  }
  buffer[length] = 0;
  trace().printf_event("file read %d -> %d", handle, length);
  return length;
}

void file_close(FileHandle handle) {
  OpenFile* file = file_of(handle);
  if (!file) return;
  trace().printf_event("file close %d", handle);
  *file = OpenFile{};
}

// ---- BIOS keyboard --------------------------------------------------------------------

int32_t bios_key_peek() {
  session().poll();
  session().key_peeked();
  auto& keys = session().keyboard();
  if (keys.empty()) return 0;
  return keys.front() == 0 ? -1 : keys.front();
}

uint16_t bios_key_read() {
  uint16_t code = 0;
  if (session().wait_for_key()) code = session().keyboard().pop();
  trace().printf_event("int 16.00 -> ax=%04x", code);
  return code;
}

// ---- Mouse driver ------------------------------------------------------------

uint16_t mouse_driver_reset() {
  uint16_t ax = 0;
  if (machine().mouse_installed()) {
    ax = 0xFFFF;
    session().mouse_reset_state();
  }
  trace().printf_event("int 33.00 -> ax=%04x", ax);
  return ax;
}

void mouse_driver_show() {
  trace().event("int 33.01");
  if (!machine().mouse_installed()) return;
  session().mouse_driver().visible = true;
  session().video().set_pointer_visible(true);
}

void mouse_driver_hide() {
  trace().event("int 33.02");
  if (!machine().mouse_installed()) return;
  session().mouse_driver().visible = false;
  session().video().set_pointer_visible(false);
}

MouseStatus mouse_driver_read() {
  session().poll();
  if (!machine().mouse_installed()) return {0, 0, 0};
  const auto& mouse = session().mouse_driver();
  return {mouse.x, mouse.y, mouse.buttons};
}

void mouse_driver_enable() { trace().event("int 33.20"); }

// ---- Time and console --------------------------------------------------------

void wait_ms(uint16_t milliseconds) { session().wait_us(uint64_t{milliseconds} * 1000); }

void wait_seconds(uint16_t seconds) { session().wait_us(uint64_t{seconds} * 1'000'000); }

LocalTime local_time() { return machine().local_time(session().clock()); }

void console_write(const char* text) {
  trace().printf_event("console %s", platform::quote_text(text).c_str());
  std::fputs(text, stdout);
  std::fflush(stdout);
}

// ---- Facts of a present-day system -------------------------------------------
// Written to the trace only when the machine has the fact, so that a DOS PC's
// trace is the same as before these questions were asked.

namespace {

const char* traced_text(std::string& kept, std::string answer, const char* name) {
  kept = std::move(answer);
  if (!kept.empty())
    trace().printf_event("host %s -> %s", name, platform::quote_text(kept.c_str()).c_str());
  return kept.c_str();
}

}  // namespace

const char* system_name() {
  static std::string kept;
  return traced_text(kept, machine().system_name(), "system");
}

const char* processor_brand() {
  static std::string kept;
  return traced_text(kept, machine().processor_brand(), "processor");
}

uint64_t system_memory_bytes() {
  uint64_t bytes = machine().system_memory_bytes();
  if (bytes != 0) trace().printf_event("host memory -> %llu", wide(bytes));
  return bytes;
}

DriveMount drive_mount(uint8_t drive) {
  static std::string mount_point, fs_type;
  mount_point = machine().mount_point(drive);
  fs_type = machine().fs_type(drive);
  if (!mount_point.empty() || !fs_type.empty())
    trace().printf_event("host mount %x -> %s %s", drive,
                         platform::quote_text(mount_point.c_str()).c_str(),
                         platform::quote_text(fs_type.c_str()).c_str());
  return {mount_point.c_str(), fs_type.c_str()};
}

void show_title(const char* text) {
  std::string title = machine().title(text);
  if (title.empty()) return;
  trace().printf_event("host title %s", platform::quote_text(text).c_str());
  if (platform::Display* display = session().video().display()) display->set_title(title);
}

}  // namespace pc
