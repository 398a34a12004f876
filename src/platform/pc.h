// The PC services the program's own code reaches the machine through.
//
// Each operation stands for one DOS, BIOS, multiplex, mouse-driver, port or
// processor service and is named after it. The machine behind them is either
// this Linux host or a simulated PC (see machine.h); the core never knows
// which. Counts that overflow 16 bits on a modern host are widened here
// (drive clusters, memory sizes): docs/platform.md lists every widening.
#pragma once

#include <cstdint>

#include "platform/pc_services.h"

namespace pc {

// ---- DOS (INT 21h) ---------------------------------------------------------

// 07h: read one key without echo; the character (0 starts an extended key).
// Returns at once with 0 when no key can ever arrive (a headless run whose
// input script is exhausted).
uint8_t dos_read_key();
// 0Bh: true when a character is waiting.
bool dos_console_ready();
struct DosVersion {
  uint8_t major;
  uint8_t minor;
};

// 36h: free disk space. `sectors_per_cluster` is kNoSuchDrive for an
// invalid drive.
// The cluster counts are widened from DOS's 16 bits so that today's disks fit.
constexpr uint32_t kNoSuchDrive = 0xFFFF;
// A present-day filesystem may keep clusters back for its administrator:
// they count in the total but are neither available nor in use (0 on DOS).
struct FreeSpace {
  uint32_t sectors_per_cluster;
  uint64_t avail_clusters;
  uint32_t bytes_per_sector;
  uint64_t total_clusters;
  uint64_t reserved_clusters = 0;
};

// 4409h: is the block device remote? carry set when the call failed.
// DOS error 0Fh (invalid drive) in DX when it failed, and DX bit 12 for a
// remote drive when it did not.
constexpr uint16_t kErrorInvalidDrive = 0x000F;
constexpr uint16_t kRemoteDriveBit = 0x1000;
struct IoctlRemote {
  bool carry;
  uint16_t dx;  // bit 12 (1000h) set: remote
};

// 48h: allocate memory. With carry set, ax is the error (7 damaged arena,
// 8 not enough memory) and bx the largest free block in paragraphs (widened);
// otherwise ax is the segment of the new block.
struct Allocation {
  bool carry;
  uint16_t ax;
  uint64_t bx;
};

// The configuration file, opened for reading without text translation.
// A handle of 0 means it could not be opened.
using FileHandle = int32_t;
FileHandle file_open_read(const char* name);
// Read a piece as fgets does: stop after a line feed (kept) or after
// size - 1 characters. Returns the number of characters read; 0 at the end of
// the file or on a read error (reading never goes on after an error).
int32_t file_read_piece(FileHandle file, char* buffer, int32_t size);
void file_close(FileHandle file);

// ---- BIOS ------------------------------------------------------------------

struct DiskStatus {
  bool carry;
  uint8_t ah;  // status; bit 7 (80h) time-out: no disk
};

// INT 16h function 01h: peek. 0: no key; -1: the waiting entry is 0000h (a
// break entry); otherwise the key code (scan code * 256 + character).
int32_t bios_key_peek();
// INT 16h function 00h: read and remove the next key (waits for one; returns
// 0 at once when no key can ever arrive).
uint16_t bios_key_read();

// ---- Multiplex (INT 2Fh) ---------------------------------------------------

struct CdromCheck {
  uint16_t bx;  // number of CD-ROM drive letters
  uint16_t cx;  // first CD-ROM drive, 0 = A
};

// ---- Mouse driver (INT 33h) ------------------------------------------------

uint16_t mouse_driver_reset();  // 0000h: AX, FFFFh installed, 0 not
void mouse_driver_show();       // 0001h
void mouse_driver_hide();       // 0002h
struct MouseStatus {
  int16_t x;         // CX, screen pixels
  int16_t y;         // DX
  uint16_t buttons;  // BX: bit 0 left, bit 1 right, bit 2 middle
};
MouseStatus mouse_driver_read();  // 0003h
void mouse_driver_enable();       // 0020h

// ---- Processor (CPUID) -------------------------------------------------------

struct CpuidResult {
  uint32_t eax, ebx, ecx, edx;
};

// ---- The services every machine answers (pc_services.h) ----------------------

#define KIV_DECLARE_PC_SERVICE(Ret, call, answer, parameters, arguments, trace_line) \
  Ret call parameters;
KIV_PC_SERVICES(KIV_DECLARE_PC_SERVICE)
#undef KIV_DECLARE_PC_SERVICE

// ---- Time and console ------------------------------------------------------

void wait_ms(uint16_t milliseconds);
void wait_seconds(uint16_t seconds);

struct LocalTime {
  int16_t year;     // e.g. 1994
  int16_t month;    // 0 = January
  int16_t day;      // 1..31
  int16_t weekday;  // 0 = Sunday
  int16_t hour, minute, second;
};
LocalTime local_time();

// Formatted text to standard output has been made by the caller already.
void console_write(const char* text);

// ---- Facts of a present-day system -----------------------------------------
// A DOS PC has none of these: there each answers "none" (an empty text, 0)
// and the program shows what DOS would. On a present-day system they let the
// screen say things in that system's own terms.

// The operating system's name ("Linux"); empty on DOS.
const char* system_name();
// The processor's own name as CPUID 80000002h-80000004h give it ("AMD EPYC
// 9R14 96-Core Processor"), blanks trimmed; empty when it has none.
const char* processor_brand();
// The machine's whole memory in bytes as its system counts it; 0 on DOS,
// which tells conventional and extended memory instead.
uint64_t system_memory_bytes();

// Where the filesystem of a drive (1 = A) is mounted and its type, both
// printable ASCII ("/srv/data", "ext4"); empty texts on DOS.
struct DriveMount {
  const char* mount_point;
  const char* fs_type;
};
DriveMount drive_mount(uint8_t drive);

// Name what the screen shows ("D: /srv/data (ext4)") in the title of the
// window or terminal it is shown in; nothing on DOS.
void show_title(const char* text);

}  // namespace pc
