// The PC services of pc.h on a DOS PC: each is the DOS, BIOS, multiplex,
// mouse-driver or port call it is named after. A test run notes each answer
// (test_record.cpp).
#include "platform/dos/dos_machine.h"
#include "platform/dos/real_mode.h"
#include "platform/pc.h"

namespace pc {
namespace {

using dos::interrupt;
using dos::record;
using dos::Registers;

uint8_t low(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }
uint8_t high(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
uint16_t offset_of(const void* pointer) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

Registers dos_call(uint16_t ax) {
  Registers r;
  r.ax = ax;
  return r;
}

// An interrupt vector that points nowhere has no handler to call.
bool vector_set(uint8_t number) {
  return dos::far_read16(0, static_cast<uint16_t>(number * 4)) != 0 ||
         dos::far_read16(0, static_cast<uint16_t>(number * 4 + 2)) != 0;
}

}  // namespace

// ---- DOS ---------------------------------------------------------------------

uint8_t dos_read_key() {
  Registers r = dos_call(0x0700);
  interrupt<0x21>(r);
  return low(r.ax);
}

bool dos_console_ready() {
  Registers r = dos_call(0x0B00);
  interrupt<0x21>(r);
  return low(r.ax) != 0;
}

void dos_select_drive(uint8_t drive) {
  Registers r = dos_call(0x0E00);
  r.dx = drive;
  interrupt<0x21>(r);
}

uint8_t dos_current_drive() {
  Registers r = dos_call(0x1900);
  interrupt<0x21>(r);
  record("current_drive", {low(r.ax)});
  return low(r.ax);
}

DosVersion dos_version() {
  Registers r = dos_call(0x3000);
  interrupt<0x21>(r);
  record("dos_version", {low(r.ax), high(r.ax)});
  return {low(r.ax), high(r.ax)};
}

FreeSpace dos_free_space(uint8_t drive) {
  Registers r = dos_call(0x3600);
  r.dx = drive;
  interrupt<0x21>(r);
  record("free_space", {drive, r.ax, r.bx, r.cx, r.dx});
  return {r.ax, r.bx, r.cx, r.dx};
}

IoctlRemote dos_ioctl_remote(uint8_t drive) {
  Registers r = dos_call(0x4409);
  r.bx = drive;
  interrupt<0x21>(r);
  record("ioctl_remote", {drive, r.carry, r.dx});
  return {r.carry, r.dx};
}

Allocation dos_allocate(uint32_t paragraphs) {
  Registers r = dos_call(0x4800);
  r.bx = static_cast<uint16_t>(paragraphs > 0xFFFF ? 0xFFFF : paragraphs);
  interrupt<0x21>(r);
  record("allocate", {r.carry, r.ax, r.bx});
  return {r.carry, r.ax, r.bx};
}

void dos_release(uint16_t segment) {
  // ES names the block: set for the call only, as the compiler keeps ES = DS.
  uint16_t ax = 0x4900;
  asm volatile("pushw %%es\n\tmovw %1, %%es\n\tint $0x21\n\tpopw %%es"
               : "+a"(ax)
               : "r"(segment)
               : "memory", "cc");
}

// The program's block: the PSP, the code, the data and the stack.
uint64_t program_footprint() {
  uint64_t bytes = uint64_t{dos::program_memory.block_paragraphs} * 16;
  record("footprint", {static_cast<int64_t>(bytes)});
  return bytes;
}

// A DOS PC has none of the facts of a present-day system.
const char* system_name() { return ""; }
const char* processor_brand() { return ""; }
uint64_t system_memory_bytes() { return 0; }
DriveMount drive_mount(uint8_t drive) {
  (void)drive;
  return {"", ""};
}
void show_title(const char* text) { (void)text; }

FileHandle file_open_read(const char* name) {
  Registers r = dos_call(0x3D00);
  r.dx = offset_of(name);
  interrupt<0x21>(r);
  return r.carry ? 0 : r.ax;
}

int32_t file_read_piece(FileHandle file, char* buffer, int32_t size) {
  if (file <= 0 || size < 2) return 0;
  int32_t length = 0;
  while (length < size - 1) {
    Registers r = dos_call(0x3F00);
    r.bx = static_cast<uint16_t>(file);
    r.cx = 1;
    r.dx = offset_of(buffer + length);
    interrupt<0x21>(r);
    if (r.carry || r.ax == 0) break;
    if (buffer[length++] == '\n') break;
  }
  buffer[length] = 0;
  return length;
}

void file_close(FileHandle file) {
  if (file > 0) dos::file_close_handle(static_cast<uint16_t>(file));
}

// ---- BIOS --------------------------------------------------------------------

uint16_t bios_equipment() {
  Registers r;
  interrupt<0x11>(r);
  record("equipment", {r.ax});
  return r.ax;
}

uint32_t bios_memory_kb() {
  Registers r;
  interrupt<0x12>(r);
  record("memory_kb", {r.ax});
  return r.ax;
}

namespace {
// The floppy controller's DMA cannot cross a 64 K boundary of physical
// memory: of two sectors' room, the half that does not cross one.
uint8_t sector_room[1024];

uint8_t* dma_safe_sector() {
  const uint32_t physical = uint32_t{dos::data_segment()} * 16 + offset_of(sector_room);
  return (physical & 0xFFFF) > 0x10000 - 512 ? sector_room + 512 : sector_room;
}
}  // namespace

DiskStatus bios_read_boot_sector(uint8_t drive, uint8_t* buffer) {
  uint8_t* sector = dma_safe_sector();
  Registers r = dos_call(0x0201);
  r.cx = 0x0001;  // cylinder 0, sector 1
  r.dx = drive;   // head 0
  r.bx = offset_of(sector);
  interrupt<0x13>(r);
  for (int i = 0; i < 512; ++i) buffer[i] = sector[i];
  record("boot_sector", {drive, r.carry, high(r.ax)});
  return {r.carry, high(r.ax)};
}

int32_t bios_key_peek() {
  Registers r = dos_call(0x0100);
  interrupt<0x16>(r);
  if (r.zero) return 0;
  return r.ax == 0 ? -1 : r.ax;
}

uint16_t bios_key_read() {
  Registers r = dos_call(0x0000);
  interrupt<0x16>(r);
  return r.ax;
}

// ---- Multiplex ---------------------------------------------------------------

CdromCheck mpx_cdrom_check() {
  Registers r = dos_call(0x1500);
  interrupt<0x2F>(r);
  record("cdrom", {r.bx, r.cx});
  return {r.bx, r.cx};
}

uint8_t mpx_windows_real_check() {
  Registers r = dos_call(0x4680);
  interrupt<0x2F>(r);
  record("windows_4680", {low(r.ax)});
  return low(r.ax);
}

uint16_t mpx_windows_enhanced_check() {
  Registers r = dos_call(0x1600);
  interrupt<0x2F>(r);
  record("windows_1600", {r.ax});
  return r.ax;
}

namespace {
// The registers the start-up broadcast left, for the exit broadcast.
uint16_t broadcast_dx = 0;
}  // namespace

uint16_t mpx_windows_startup(uint16_t dx, uint16_t di) {
  // ES:BX and DS:SI are 0:0 for the call; DS and ES are put back after it,
  // before anything reaches memory again.
  uint16_t ax = 0x1605, cx = 0;
  asm volatile(
      "pushw %%ds\n\tpushw %%es\n\tpushl %%ebp\n\t"
      "xorw %%bx, %%bx\n\tmovw %%bx, %%es\n\tmovw %%bx, %%ds\n\txorw %%si, %%si\n\t"
      "int $0x2f\n\t"
      "popl %%ebp\n\tpopw %%es\n\tpopw %%ds"
      : "+a"(ax), "+c"(cx), "+d"(dx), "+D"(di)
      :
      : "ebx", "esi", "memory", "cc");
  broadcast_dx = dx;
  record("windows_1605", {cx});
  return cx;
}

void mpx_windows_exit(uint16_t cx) {
  Registers r = dos_call(0x1606);
  r.cx = cx;
  r.dx = broadcast_dx;
  interrupt<0x2F>(r);
}

// ---- Mouse driver ------------------------------------------------------------

namespace {
bool mouse_driver_there() { return vector_set(0x33); }

Registers mouse_call(uint16_t function) {
  Registers r = dos_call(function);
  if (mouse_driver_there()) interrupt<0x33>(r);
  return r;
}
}  // namespace

// Without a driver AX stays 0: not installed.
uint16_t mouse_driver_reset() {
  Registers r = mouse_call(0x0000);
  record("mouse_reset", {r.ax});
  return r.ax;
}

void mouse_driver_show() { mouse_call(0x0001); }
void mouse_driver_hide() { mouse_call(0x0002); }

MouseStatus mouse_driver_read() {
  if (!mouse_driver_there()) return {0, 0, 0};
  Registers r = mouse_call(0x0003);
  return {static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx), r.bx};
}

void mouse_driver_enable() { mouse_call(0x0020); }

// ---- Ports -------------------------------------------------------------------

uint8_t cmos_read(uint8_t index) {
  dos::out8(0x70, index);
  uint8_t value = dos::in8(0x71);
  record("cmos", {index, value});
  return value;
}

// The CMOS bytes are all a DOS PC can tell.
uint32_t extended_memory_kb_wide() { return uint32_t{cmos_read(0x18)} << 8 | cmos_read(0x17); }

}  // namespace pc
