// The processor probe on simulated processors: every flag behaviour and
// coprocessor, CPUID vendors and families, the name and the mark drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "control/run_state.h"
#include "in_process_trace.h"
#include "probe/cpu.h"
#include "probe/cpu_probe_record.h"
#include "support.h"

namespace {

using test_support::in_process_trace;

// Builds the [cpu] section of a machine profile: flags names how the flag tests answer and fpu
// names which coprocessor answers; extra adds further keys to the same section.
std::string cpu(const std::string& flags, const std::string& fpu, const std::string& extra = "") {
  return "[cpu]\nflags = \"" + flags + "\"\nfpu = \"" + fpu + "\"\n" + extra;
}
// A processor that passes the flag tests up to CPUID, with the vendor text CPUID gives, its
// highest leaf and the family. The highest leaf defaults to 1, so leaf 1 is there to read.
std::string cpuid(int family, const std::string& fpu, const std::string& vendor = "GenuineIntel",
                  int max_leaf = 1) {
  return cpu("cpuid", fpu,
             "vendor = \"" + vendor + "\"\nmax_leaf = " + std::to_string(max_leaf) +
                 "\nfamily = " + std::to_string(family) + "\n");
}

struct cpu_case {
  const char* name;
  std::string profile;
  // The high byte is the processor type and the low byte the coprocessor type, as the loop checks
  // against cpu_probe; 0x0303 is an 80386 with an 80387.
  uint16_t result;
  // The name choose_processor_name stores and the processor line draws first; it is " " for a
  // family without a name.
  const char* cpu_name;
  const char* mark;  // nullptr: none
};

// The texts the processor line writes, in order.
std::vector<std::string> processor_line_texts() {
  // Only events recorded while this trace object lives are returned, so the line must be drawn
  // inside its lifetime.
  in_process_trace trace;
  kiv::draw_processor_line();
  return trace.events("gfx outtext");
}

std::string outtext(const std::string& text) { return "gfx outtext \"" + text + "\""; }

TEST(ProcessorProbe, TypeCoprocessorNameAndMark) {
  // A mark appears only from the 80286 on: "+ copr" beside an 80286, "DX" beside an 80386 with
  // either coprocessor type or a 486 with one, and "SX" on a 486 without. CPUID raises the type
  // above 4 only for "GenuineIntel" with a leaf 1; other vendors and highest leaf 0 stay a 486.
  // The family becomes the type, so family 15 gives 0x0F. Families 5 and 6 share the name
  // "Pentium".
  const std::vector<cpu_case> cases = {
      {"8088", cpu("8086", "none"), 0x0000, "8088", nullptr},
      {"8088 with 8087: no mark", cpu("8086", "present"), 0x0001, "8088", nullptr},
      {"80286 with coprocessor", cpu("286", "present"), 0x0201, "286", "+ copr"},
      {"80286 alone", cpu("286", "none"), 0x0200, "286", nullptr},
      {"80386 with 80387", cpu("386", "387"), 0x0303, "386", "DX"},
      {"80386 with 80287", cpu("386", "287"), 0x0302, "386", "DX"},
      {"80386 alone", cpu("386", "none"), 0x0300, "386", nullptr},
      {"80486 with coprocessor", cpu("486", "present"), 0x0401, "486", "DX"},
      {"80486 without: SX", cpu("486", "none"), 0x0400, "486", "SX"},
      {"80287 type only beside an 80386", cpu("486", "287"), 0x0401, "486", "DX"},
      {"Intel family 4 with CPUID", cpuid(4, "present"), 0x0401, "486", "DX"},
      {"Intel family 4 with CPUID, no coprocessor", cpuid(4, "none"), 0x0400, "486", "SX"},
      {"Intel family 5", cpuid(5, "present"), 0x0501, "Pentium", nullptr},
      {"Intel family 6", cpuid(6, "present"), 0x0601, "Pentium", nullptr},
      {"Intel family 7: no name", cpuid(7, "present"), 0x0701, " ", nullptr},
      {"Intel family 15: no name", cpuid(15, "none"), 0x0F00, " ", nullptr},
      {"other vendor stays a 486", cpuid(5, "present", "AuthenticAMD"), 0x0401, "486", "DX"},
      {"other vendor without coprocessor", cpuid(6, "none", "CyrixInstead"), 0x0400, "486", "SX"},
      {"highest leaf 0 stays a 486", cpuid(5, "present", "GenuineIntel", 0), 0x0401, "486", "DX"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::use_sim_machine(c.profile);
    // Resetting the run state for each case keeps a name or code left from the case before from
    // passing for this one.
    kiv::the_run = kiv::run_state{};
    // midy places the processor line; 239 is the middle row used for a 480-row screen throughout
    // these tests.
    kiv::the_run.screen_geom.midy = 239;
    const uint16_t result = kiv::detect_cpu();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(kiv::cpu_probe.cpu_type, c.result >> 8);
    EXPECT_EQ(kiv::cpu_probe.fpu_type, c.result & 0xFF);
    kiv::choose_processor_name(result);
    EXPECT_STREQ(kiv::the_run.sysinfo.cpu_name, c.cpu_name);
    // The line is the name, then the mark only if the case has one.
    std::vector<std::string> texts{outtext(c.cpu_name)};
    if (c.mark) texts.push_back(outtext(c.mark));
    EXPECT_EQ(processor_line_texts(), texts);
  }
}

// No 32-bit step before the 16-bit tests show an 80386, no CPUID before the
// ID flag toggled, leaf 1 only for "GenuineIntel" with a leaf 1, and the
// infinity test only for a coprocessor beside an 80386.
TEST(ProcessorProbe, StepsFollowTheTestsThatAllowThem) {
  struct steps_case {
    const char* name;
    std::string profile;
    std::vector<std::string> steps;
  };
  // Each case is the whole sequence. The 8086's first read-back (f202 for 0202) ends the flag
  // tests. The 80286 stops when f202 reads back 0202. The 80386 stops when 00040002 is not kept.
  // The 486 stops when 00200002 is not kept, and only a kept 00200002 leads to CPUID leaf 0, with
  // no leaf 1 for another vendor. The coprocessor tests stop after fnstsw when 5a5a comes back
  // unchanged.
  const std::vector<steps_case> cases = {
      {"8086",
       cpu("8086", "none"),
       {"cpu flags16 0202 -> f202", "fpu fninit", "fpu fnstsw 5a5a -> 5a5a"}},
      {"80286",
       cpu("286", "present"),
       {"cpu flags16 0202 -> 0202", "cpu flags16 f202 -> 0202", "fpu fninit",
        "fpu fnstsw 5a5a -> 0000", "fpu fnstcw 0000 -> 037f"}},
      {"80386 with 80287",
       cpu("386", "287"),
       {"cpu flags16 0202 -> 0202", "cpu flags16 f202 -> 7202", "cpu flags32 -> 00000002",
        "cpu flags32 00040002 -> 00000002", "fpu fninit", "fpu fnstsw 5a5a -> 0000",
        "fpu fnstcw 0000 -> 037f", "fpu infinity -> 4000"}},
      {"80486",
       cpu("486", "none"),
       {"cpu flags16 0202 -> 0202", "cpu flags16 f202 -> 7202", "cpu flags32 -> 00000002",
        "cpu flags32 00040002 -> 00040002", "cpu flags32 00000002 -> 00000002",
        "cpu flags32 00200002 -> 00000002", "fpu fninit", "fpu fnstsw 5a5a -> 5a5a"}},
      {"other vendor",
       cpuid(5, "none", "AuthenticAMD"),
       {"cpu flags16 0202 -> 0202", "cpu flags16 f202 -> 7202", "cpu flags32 -> 00000002",
        "cpu flags32 00040002 -> 00040002", "cpu flags32 00000002 -> 00000002",
        "cpu flags32 00200002 -> 00200002",
        "cpu cpuid 0 -> eax=1 ebx=68747541 ecx=444d4163 "
        "edx=69746e65",
        "fpu fninit", "fpu fnstsw 5a5a -> 5a5a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::use_sim_machine(c.profile);
    in_process_trace trace;
    kiv::detect_cpu();
    std::vector<std::string> steps;
    // Only cpu and fpu events are compared; rfind at position 0 is a prefix test.
    for (const std::string& event : trace.events())
      if (event.rfind("cpu ", 0) == 0 || event.rfind("fpu ", 0) == 0) steps.push_back(event);
    EXPECT_EQ(steps, c.steps);
  }
}

TEST(ProcessorProbe, VendorTextKeptInTheRecord) {
  test_support::use_sim_machine(cpuid(6, "present", "AuthenticAMD"));
  kiv::detect_cpu();
  // vendor has no terminator to rely on, so exactly 12 bytes are compared.
  EXPECT_EQ(std::string(kiv::cpu_probe.vendor, 12), "AuthenticAMD");
  // The reference text stays "GenuineIntel" while vendor holds what CPUID returned.
  EXPECT_EQ(std::string(kiv::cpu_probe.reference_vendor, 12), "GenuineIntel");
  // It ends holding 0x037F, the value fnstcw reads back in the step traces above.
  EXPECT_EQ(kiv::cpu_probe.status_scratch, 0x037F);
}

// The result word is split by arithmetic shifts: a byte of 80h or more
// gives a negative code, which takes the nameless last row.
TEST(ProcessorProbe, SplittingTheResultWord) {
  struct split_case {
    uint16_t word;
    int16_t cpu_code, fpu_code;
    const char* name;
  };
  // Code 1 has no name, like 7 and any negative code. 0x00FF gives coprocessor code -1 yet keeps
  // "8088", because the name follows the processor byte alone. The arithmetic shift turns FFh into
  // -1 and 80h into -128.
  const std::vector<split_case> cases = {
      {0x0000, 0, 0, "8088"},    {0x0100, 1, 0, " "},    {0x0203, 2, 3, "286"},
      {0x0601, 6, 1, "Pentium"}, {0x0700, 7, 0, " "},    {0x00FF, 0, -1, "8088"},
      {0xFF01, -1, 1, " "},      {0x8000, -128, 0, " "},
  };
  // One reset is enough: each call overwrites cpu_code, fpu_code and cpu_name, so the cases do not
  // depend on one another.
  kiv::the_run = kiv::run_state{};
  for (const auto& c : cases) {
    kiv::choose_processor_name(c.word);
    EXPECT_EQ(kiv::the_run.sysinfo.cpu_code, c.cpu_code) << c.word;
    EXPECT_EQ(kiv::the_run.sysinfo.fpu_code, c.fpu_code) << c.word;
    EXPECT_STREQ(kiv::the_run.sysinfo.cpu_name, c.name) << c.word;
  }
}

}  // namespace
