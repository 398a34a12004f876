// One table of DOS and BIOS cases asked of every machine through the
// program's own calls (pc.h): this host on fixture files and the simulated
// PC, both set up as the same PC (drive C local, D remote, no floppy drive,
// 15360 K of extended memory). Where the machines answer otherwise on
// purpose, the row says so and why.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/linux/host_machine.h"
#include "platform/pc.h"
#include "platform/session.h"
#include "support.h"

namespace {

using platform::InputEvent;
using platform::session;

std::string hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*x", digits, value);
  return text;
}

// Type a key code into the keyboard at the run's first millisecond.
void type_code(uint16_t code) {
  InputEvent key;
  key.code = code;
  session().add_input({key});
}

struct conformance_case {
  const char* name;
  std::function<std::string()> ask;
  const char* answer;  // every machine's
  // Set where the host answers otherwise on purpose: its answer ("*": any)
  // and why.
  const char* host_answer = nullptr;
  const char* why = nullptr;
};

const conformance_case kCases[] = {
    {"selecting an absent drive leaves the current one",
     [] {
       pc::dos_select_drive(16);  // Q:
       return std::to_string(pc::dos_current_drive());
     },
     "2"},
    {"selecting a present drive makes it current",
     [] {
       pc::dos_select_drive(3);  // D:
       std::string answer = std::to_string(pc::dos_current_drive());
       pc::dos_select_drive(2);
       return answer;
     },
     "3"},
    {"free space of an absent drive",
     [] { return hex(pc::dos_free_space(17).sectors_per_cluster, 4); }, "ffff"},
    {"free space of a drive past Z",
     [] { return hex(pc::dos_free_space(27).sectors_per_cluster, 4); }, "ffff"},
    {"IOCTL of an absent drive",
     [] {
       pc::IoctlRemote r = pc::dos_ioctl_remote(17);
       return "cf=" + std::to_string(r.carry) + " dx=" + hex(r.dx, 4);
     },
     "cf=1 dx=000f"},
    {"IOCTL of a local drive",
     [] {
       pc::IoctlRemote r = pc::dos_ioctl_remote(3);
       return "cf=" + std::to_string(r.carry) + " dx=" + hex(r.dx, 4);
     },
     "cf=0 dx=0000"},
    {"IOCTL of a remote drive",
     [] {
       pc::IoctlRemote r = pc::dos_ioctl_remote(4);
       return "cf=" + std::to_string(r.carry) + " dx=" + hex(r.dx & pc::kRemoteDriveBit, 4);
     },
     "cf=0 dx=1000"},
    {"boot sector of a floppy drive that is not there",
     [] {
       uint8_t sector[512];
       pc::DiskStatus s = pc::bios_read_boot_sector(0, sector);
       return "cf=" + std::to_string(s.carry) + " ah=" + hex(s.ah & 0x80, 2);
     },
     "cf=1 ah=80"},
    {"equipment word without floppy drives", [] { return hex(pc::bios_equipment(), 4); }, "0000"},
    {"CMOS 17h and 18h: extended memory in K",
     [] { return hex(pc::cmos_read(0x17), 2) + " " + hex(pc::cmos_read(0x18), 2); }, "00 3c"},
    {"CMOS index with the NMI bit set",
     [] { return hex(pc::cmos_read(0x97), 2) + " " + hex(pc::cmos_read(0x98), 2); }, "00 3c"},
    {"CMOS bytes nobody asks for read 0", [] { return hex(pc::cmos_read(0x10), 2); }, "00"},
    {"extended memory widened", [] { return std::to_string(pc::extended_memory_kb_wide()); },
     "15360"},
    {"conventional memory", [] { return std::to_string(pc::bios_memory_kb()); }, "640", "16384",
     "the host reports all its memory, widened"},
    {"DOS version",
     [] {
       pc::DosVersion v = pc::dos_version();
       return std::to_string(v.major) + "." + std::to_string(v.minor);
     },
     "6.22", "*", "the host answers its kernel's release"},
    {"allocating more than there is",
     [] {
       pc::Allocation a = pc::dos_allocate(0xFFFF);
       return "cf=" + std::to_string(a.carry) + " ax=" + hex(a.ax, 4);
     },
     "cf=1 ax=0008"},
    {"no key waiting", [] { return std::to_string(pc::bios_key_peek()); }, "0"},
    {"a key is peeked at, then read, then gone",
     [] {
       type_code(0x1C0D);
       std::string answer = hex(static_cast<unsigned>(pc::bios_key_peek()), 4);
       answer += " " + hex(pc::bios_key_read(), 4);
       return answer + " " + std::to_string(pc::bios_key_peek());
     },
     "1c0d 1c0d 0"},
    {"a break entry peeks as -1",
     [] {
       type_code(0x0000);
       std::string answer = std::to_string(pc::bios_key_peek());
       pc::bios_key_read();
       return answer;
     },
     "-1"},
    {"DOS key read with no key to come", [] { return hex(pc::dos_read_key(), 2); }, "00"},
    {"mouse driver reset", [] { return hex(pc::mouse_driver_reset(), 4); }, "ffff", "0000",
     "the host's mouse is the pointer of a window or terminal; a headless run has none"},
    {"mouse driver read without a driver on the host",
     [] {
       pc::MouseStatus m = pc::mouse_driver_read();
       return std::to_string(m.buttons);
     },
     "0"},
};

// The simulated PC of the table.
void use_sim() {
  test_support::use_sim_machine(
      "[dos]\nversion = \"6.22\"\ncurrent_drive = \"C\"\nallocation = \"short\"\n"
      "[bios]\nmemory_kb = 640\nfloppies = 0\ncmos_ext_kb = 15360\n"
      "[mouse]\npresent = true\n"
      "[drives.C]\n"
      "[drives.D]\nremote = true\n");
}

// This host, the same PC on fixture files: 16 M of memory, C the root, D an
// NFS mount.
void use_host() {
  std::string dir = test_support::temp_dir();
  test_support::write_file(dir + "/mountinfo",
                           "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                           "2 1 0:50 / /srv/nas rw - nfs4 nas:/export rw\n");
  test_support::write_file(dir + "/meminfo", "MemTotal: 16384 kB\nMemAvailable: 8192 kB\n");
  platform::HostOptions o;
  o.mountinfo = dir + "/mountinfo";
  o.meminfo = dir + "/meminfo";
  o.status = dir + "/none";
  o.proc_cgroup = dir + "/none";
  o.sys_block = dir + "/none";
  o.exe_link = dir + "/none";
  o.working_directory = "/";
  o.query_filesystem = [](const char*, struct statvfs* out) {
    *out = {};
    out->f_frsize = out->f_bsize = 4096;
    out->f_blocks = 1000;
    out->f_bfree = out->f_bavail = 500;
    return 0;
  };
  platform::start_session(std::make_unique<platform::HostMachine>(o))
      .clock()
      .set_virtual_time(true);
}

// The row's name in a failure message, not its bytes.
void PrintTo(const conformance_case& c, std::ostream* out) { *out << c.name; }

class Conformance : public testing::TestWithParam<conformance_case> {};

TEST_P(Conformance, SimulatedPc) {
  use_sim();
  EXPECT_EQ(GetParam().ask(), GetParam().answer);
}

TEST_P(Conformance, LinuxHost) {
  use_host();
  const conformance_case& c = GetParam();
  std::string answer = c.ask();
  if (!c.host_answer)
    EXPECT_EQ(answer, c.answer);
  else if (std::string(c.host_answer) != "*")
    EXPECT_EQ(answer, c.host_answer) << "(differs on purpose: " << c.why << ")";
}

std::string case_name(const testing::TestParamInfo<conformance_case>& info) {
  std::string name;
  bool upper = true;
  for (const char* p = info.param.name; *p; ++p) {
    const char c = *p;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      name += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
      upper = false;
    } else {
      upper = true;
    }
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryMachine, Conformance, testing::ValuesIn(kCases), case_name);

}  // namespace
