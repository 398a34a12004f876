// The conformance table (platform/conformance_cases.h) asked of this host on
// fixture files and of the simulated PC, both set up as the table's PC.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "platform/conformance_cases.h"
#include "platform/linux/host_machine.h"
#include "platform/pc.h"
#include "platform/session.h"
#include "support.h"

namespace {

using platform::InputEvent;
using platform::session;

}  // namespace

namespace conformance {

// Type a key code into the keyboard at the run's first millisecond.
void type_key(uint16_t code) {
  InputEvent key;
  key.code = code;
  session().add_input({key});
}

// The row's name in a failure message, not its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

}  // namespace conformance

namespace {

using conformance::Answer;
using conformance::Case;

std::string ask(const Case& c) {
  Answer answer;
  c.ask(answer);
  return answer.c_str();
}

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
  platform::HostOptions o = test_support::host_options_in(dir);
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

class Conformance : public testing::TestWithParam<Case> {};

TEST_P(Conformance, SimulatedPc) {
  use_sim();
  EXPECT_EQ(ask(GetParam()), GetParam().answer);
}

TEST_P(Conformance, LinuxHost) {
  use_host();
  const Case& c = GetParam();
  std::string answer = ask(c);
  if (!c.host.answer) {
    EXPECT_EQ(answer, c.answer);
  } else if (std::string(c.host.answer) != "*") {
    EXPECT_EQ(answer, c.host.answer) << "(differs on purpose: " << c.host.why << ")";
  }
}

std::string case_name(const testing::TestParamInfo<Case>& info) {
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

INSTANTIATE_TEST_SUITE_P(EveryMachine, Conformance, testing::ValuesIn(conformance::kCases),
                         case_name);

}  // namespace
