// One table of DOS and BIOS cases asked of every machine through the
// program's own calls (pc.h): the host and the simulated PC in the unit
// tests, KIV.EXE in DOSBox in its conformance run. The PC of the table:
// drive C local and current, D remote, no floppy drive, 15360 K of extended
// memory, a mouse driver. Where a home answers otherwise on purpose, or its
// test PC cannot be the table's, the row says so and why.
//
// Freestanding (it is built into KIV.EXE): answers are written into a fixed
// buffer, the cases are plain functions.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace conformance {

// A case's answer as text.
class Answer {
 public:
  Answer& text(const char* t) {
    while (*t) put(*t++);
    return *this;
  }
  Answer& number(int32_t value) {
    if (value < 0) put('-');
    return digits(value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value));
  }
  Answer& hex(uint32_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
      put("0123456789abcdef"[(value >> shift) & 0xF]);
    return *this;
  }
  const char* c_str() const { return chars_; }
  bool operator==(const char* other) const {
    int i = 0;
    for (; chars_[i] && chars_[i] == other[i]; ++i) {
    }
    return chars_[i] == other[i];
  }

 private:
  Answer& digits(uint32_t magnitude) {
    if (magnitude >= 10) digits(magnitude / 10);
    put(static_cast<char>('0' + magnitude % 10));
    return *this;
  }
  void put(char c) {
    if (length_ + 1 < static_cast<int>(sizeof chars_)) chars_[length_++] = c;
    chars_[length_] = 0;
  }
  char chars_[48] = {};
  int length_ = 0;
};

// Typing a key code into the keyboard, as each home's runner does it.
void type_key(uint16_t code);

// An answer that differs from the table's on purpose in one home: the answer
// ("*": any, nullptr: the table's) and why.
struct Difference {
  const char* answer = nullptr;
  const char* why = nullptr;
};

struct Case {
  const char* name;
  void (*ask)(Answer&);
  const char* answer;  // every machine's
  Difference host = {};
  Difference dos = {};  // KIV.EXE in DOSBox
};

inline Answer& carry(Answer& a, bool cf) { return a.text("cf=").number(cf ? 1 : 0); }

// The table's drive C, D and a letter with no drive (Q).
constexpr uint8_t kDriveC = 2, kDriveD = 3, kAbsent = 16;

inline const Case kCases[] = {
    {"selecting an absent drive leaves the current one",
     [](Answer& a) {
       pc::dos_select_drive(kAbsent);
       a.number(pc::dos_current_drive());
     },
     "2"},
    {"selecting a present drive makes it current",
     [](Answer& a) {
       pc::dos_select_drive(kDriveD);
       a.number(pc::dos_current_drive());
       pc::dos_select_drive(kDriveC);
     },
     "3"},
    {"free space of an absent drive",
     [](Answer& a) { a.hex(pc::dos_free_space(kAbsent + 1).sectors_per_cluster, 4); }, "ffff"},
    {"free space of a drive past Z",
     [](Answer& a) { a.hex(pc::dos_free_space(27).sectors_per_cluster, 4); }, "ffff"},
    {"IOCTL of an absent drive fails",
     [](Answer& a) { carry(a, pc::dos_ioctl_remote(kAbsent + 1).carry); }, "cf=1"},
    {"IOCTL of an absent drive leaves the invalid drive error in DX",
     [](Answer& a) { a.hex(pc::dos_ioctl_remote(kAbsent + 1).dx, 4); },
     "000f",
     {},
     {"*", "DOS leaves DX undefined after an error; the program reads only the carry"}},
    {"IOCTL of a local drive",
     [](Answer& a) {
       pc::IoctlRemote r = pc::dos_ioctl_remote(kDriveC + 1);
       carry(a, r.carry).text(" dx=").hex(r.dx & pc::kRemoteDriveBit, 4);
     },
     "cf=0 dx=0000"},
    {"IOCTL of a remote drive",
     [](Answer& a) {
       pc::IoctlRemote r = pc::dos_ioctl_remote(kDriveD + 1);
       carry(a, r.carry).text(" dx=").hex(r.dx & pc::kRemoteDriveBit, 4);
     },
     "cf=0 dx=1000",
     {},
     {"cf=0 dx=0000", "DOSBox mounts drive D from a local folder"}},
    {"boot sector of a floppy drive that is not there",
     [](Answer& a) {
       static uint8_t sector[512];
       pc::DiskStatus s = pc::bios_read_boot_sector(0, sector);
       carry(a, s.carry).text(" ah=").hex(s.ah & 0x80, 2);
     },
     "cf=1 ah=80"},
    {"equipment word without floppy drives",
     [](Answer& a) { a.hex(pc::bios_equipment() & 0x00C1, 4); }, "0000"},
    {"CMOS 17h and 18h: extended memory in K",
     [](Answer& a) { a.hex(pc::cmos_read(0x17), 2).text(" ").hex(pc::cmos_read(0x18), 2); },
     "00 3c"},
    {"CMOS index with the NMI bit set",
     [](Answer& a) { a.hex(pc::cmos_read(0x97), 2).text(" ").hex(pc::cmos_read(0x98), 2); },
     "00 3c"},
    {"CMOS bytes nobody asks for read 0", [](Answer& a) { a.hex(pc::cmos_read(0x10), 2); }, "00"},
    {"extended memory widened",
     [](Answer& a) { a.number(static_cast<int32_t>(pc::extended_memory_kb_wide())); }, "15360"},
    {"conventional memory",
     [](Answer& a) { a.number(static_cast<int32_t>(pc::bios_memory_kb())); },
     "640",
     {"16384", "the host reports all its memory, widened"}},
    {"DOS version",
     [](Answer& a) {
       pc::DosVersion v = pc::dos_version();
       a.number(v.major).text(".").number(v.minor);
     },
     "6.22",
     {"*", "the host answers its kernel's release"},
     {"*", "DOSBox answers the version it was set to"}},
    {"allocating more than there is",
     [](Answer& a) {
       pc::Allocation r = pc::dos_allocate(0xFFFF);
       carry(a, r.carry).text(" ax=").hex(r.ax, 4);
     },
     "cf=1 ax=0008"},
    {"no key waiting", [](Answer& a) { a.number(pc::bios_key_peek()); }, "0"},
    {"a key is peeked at, then read, then gone",
     [](Answer& a) {
       type_key(0x1C0D);
       a.hex(static_cast<uint32_t>(pc::bios_key_peek()), 4).text(" ");
       a.hex(pc::bios_key_read(), 4).text(" ").number(pc::bios_key_peek());
     },
     "1c0d 1c0d 0"},
    {"a break entry peeks as -1",
     [](Answer& a) {
       type_key(0x0000);
       a.number(pc::bios_key_peek());
       pc::bios_key_read();
     },
     "-1"},
    {"DOS key read with no key to come",
     [](Answer& a) { a.hex(pc::dos_read_key(), 2); },
     "00",
     {},
     {"-", "not asked: DOS waits for a key"}},
    {"mouse driver reset",
     [](Answer& a) { a.hex(pc::mouse_driver_reset(), 4); },
     "ffff",
     {"0000", "the host's mouse is the pointer of a window or terminal; a headless run has none"}},
    {"mouse driver read without a driver on the host",
     [](Answer& a) { a.number(pc::mouse_driver_read().buttons); }, "0"},
};

// Whether a home's answer is the one the table expects of it.
inline bool expected(const Case& c, const Difference& home, const Answer& answer) {
  if (!home.answer) return answer == c.answer;
  if (home.answer[0] == '*' && home.answer[1] == 0) return true;
  return answer == home.answer;
}

// Rows a home does not ask at all ("-").
inline bool skipped(const Difference& home) {
  return home.answer && home.answer[0] == '-' && home.answer[1] == 0;
}

}  // namespace conformance
