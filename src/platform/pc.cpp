// The PC services: each call is written to the trace (all but the polls that
// change nothing) and answered by the machine of this run.
#include "platform/pc.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/session.h"
#include "platform/trace.h"

namespace pc {
namespace {

using platform::machine;
using platform::session;
using platform::trace;

unsigned long long wide(uint64_t value) { return static_cast<unsigned long long>(value); }

}  // namespace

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

void dos_select_drive(uint8_t drive) {
  trace().printf_event("int 21.0e dl=%x", drive);
  machine().select_drive(drive);
}

uint8_t dos_current_drive() {
  uint8_t drive = machine().current_drive();
  trace().printf_event("int 21.19 -> al=%02x", drive);
  return drive;
}

DosVersion dos_version() {
  DosVersion version = machine().dos_version();
  trace().printf_event("int 21.30 -> al=%02x ah=%02x", version.major, version.minor);
  return version;
}

FreeSpace dos_free_space(uint8_t drive) {
  FreeSpace space = machine().free_space(drive);
  trace().printf_event("int 21.36 dl=%x -> ax=%x bx=%llx cx=%x dx=%llx", drive,
                       space.sectors_per_cluster, wide(space.avail_clusters),
                       space.bytes_per_sector, wide(space.total_clusters));
  if (space.reserved_clusters != 0)
    trace().printf_event("int 21.36 reserved=%llx", wide(space.reserved_clusters));
  return space;
}

IoctlRemote dos_ioctl_remote(uint8_t drive) {
  IoctlRemote answer = machine().ioctl_remote(drive);
  trace().printf_event("int 21.4409 bl=%x -> cf=%d dx=%04x", drive, answer.carry ? 1 : 0,
                       answer.dx);
  return answer;
}

Allocation dos_allocate(uint32_t paragraphs) {
  Allocation answer = machine().allocate(paragraphs);
  trace().printf_event("int 21.48 bx=%x -> cf=%d ax=%04x bx=%llx", paragraphs, answer.carry ? 1 : 0,
                       answer.ax, wide(answer.bx));
  return answer;
}

void dos_release(uint16_t segment) {
  trace().printf_event("int 21.49 es=%04x", segment);
  machine().release(segment);
}

uint64_t program_footprint() { return machine().program_footprint(); }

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

// ---- BIOS --------------------------------------------------------------------

uint16_t bios_equipment() {
  uint16_t list = machine().equipment();
  trace().printf_event("int 11 -> ax=%04x", list);
  return list;
}

uint32_t bios_memory_kb() {
  uint32_t kb = machine().memory_kb();
  trace().printf_event("int 12 -> ax=%x", kb);
  return kb;
}

DiskStatus bios_read_boot_sector(uint8_t drive, uint8_t* buffer) {
  DiskStatus status = machine().read_boot_sector(drive, buffer);
  trace().printf_event("int 13.02 dl=%x -> cf=%d ah=%02x", drive, status.carry ? 1 : 0, status.ah);
  return status;
}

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

// ---- Multiplex ---------------------------------------------------------------

CdromCheck mpx_cdrom_check() {
  CdromCheck answer = machine().cdrom_check();
  trace().printf_event("int 2f.1500 -> bx=%04x cx=%04x", answer.bx, answer.cx);
  return answer;
}

uint8_t mpx_windows_real_check() {
  uint8_t al = machine().windows_real_check();
  trace().printf_event("int 2f.4680 -> al=%02x", al);
  return al;
}

uint16_t mpx_windows_enhanced_check() {
  uint16_t ax = machine().windows_enhanced_check();
  trace().printf_event("int 2f.1600 -> ax=%04x", ax);
  return ax;
}

uint16_t mpx_windows_startup(uint16_t dx, uint16_t di) {
  uint16_t cx = machine().windows_startup(dx, di);
  trace().printf_event("int 2f.1605 dx=%04x di=%04x -> cx=%04x", dx, di, cx);
  return cx;
}

void mpx_windows_exit(uint16_t cx) {
  trace().printf_event("int 2f.1606 cx=%04x", cx);
  machine().windows_exit(cx);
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

// ---- Ports -------------------------------------------------------------------

uint8_t cmos_read(uint8_t index) {
  uint8_t value = machine().cmos(index);
  trace().printf_event("port 70 <- %02x; port 71 -> %02x", index, value);
  return value;
}

uint32_t extended_memory_kb_wide() {
  uint32_t kb = machine().extended_memory_kb();
  trace().printf_event("cmos extended wide -> %x", kb);
  return kb;
}

uint16_t timer_run_idiv() {
  uint16_t ticks = machine().timer_idiv();
  trace().printf_event("timer idiv -> ticks=%u", ticks);
  return ticks;
}

uint16_t timer_run_bsf() {
  uint16_t ticks = machine().timer_bsf();
  trace().printf_event("timer bsf -> ticks=%u", ticks);
  return ticks;
}

uint64_t processor_clock_hz() {
  uint64_t hz = machine().clock_hz();
  trace().printf_event("clock -> hz=%llu", wide(hz));
  return hz;
}

// ---- Processor ---------------------------------------------------------------

uint16_t cpu_flags16_write_read(uint16_t value) {
  uint16_t back = machine().flags16_write_read(value);
  trace().printf_event("cpu flags16 %04x -> %04x", value, back);
  return back;
}

uint32_t cpu_flags32_read() {
  uint32_t flags = machine().flags32_read();
  trace().printf_event("cpu flags32 -> %08x", flags);
  return flags;
}

uint32_t cpu_flags32_write_read(uint32_t value) {
  uint32_t back = machine().flags32_write_read(value);
  trace().printf_event("cpu flags32 %08x -> %08x", value, back);
  return back;
}

CpuidResult cpu_cpuid(uint32_t leaf) {
  CpuidResult r = machine().cpuid(leaf);
  trace().printf_event("cpu cpuid %x -> eax=%x ebx=%x ecx=%x edx=%x", leaf, r.eax, r.ebx, r.ecx,
                       r.edx);
  return r;
}

void fpu_init_nowait() {
  trace().event("fpu fninit");
  machine().fpu_init();
}

uint16_t fpu_status_nowait(uint16_t scratch) {
  uint16_t value = machine().fpu_status(scratch);
  trace().printf_event("fpu fnstsw %04x -> %04x", scratch, value);
  return value;
}

uint16_t fpu_control_nowait(uint16_t scratch) {
  uint16_t value = machine().fpu_control(scratch);
  trace().printf_event("fpu fnstcw %04x -> %04x", scratch, value);
  return value;
}

uint16_t fpu_infinity_compare() {
  uint16_t status = machine().fpu_infinity_compare();
  trace().printf_event("fpu infinity -> %04x", status);
  return status;
}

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
