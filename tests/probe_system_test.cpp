// The memory, DOS, Windows, CD-ROM and mouse probes on simulated machines,
// the DOS and CD-ROM lines, and the four information lines of a whole run.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "control/run_state.h"
#include "in_process_trace.h"
#include "platform/session.h"
#include "probe/cdrom.h"
#include "probe/dos_windows.h"
#include "probe/memory.h"
#include "probe/mouse.h"
#include "support.h"

namespace {

using test_support::in_process_trace;

// Every probe starts from a fresh run state with midy 239, so line positions match a 640 by 480
// screen.
void start_machine(const std::string& profile) {
  test_support::use_sim_machine(profile);
  kiv::the_run = kiv::run_state{};
  kiv::the_run.screen_geom.midy = 239;
}

std::string outtext(const std::string& text) { return "gfx outtext \"" + text + "\""; }

// The graphics calls made so far.
std::vector<std::string> graphics_calls(const in_process_trace& trace) {
  // The prefix "gfx " keeps only graphics calls, in order.
  return trace.events("gfx ");
}

TEST(MemoryProbe, FreeConventionalMemory) {
  struct memory_case {
    const char* name;
    std::string dos;
    uint64_t bytes;
    uint32_t kb;
    std::vector<std::string> calls;
  };
  // Free bytes are the largest block in paragraphs times 16 plus 158752, and the kilobytes are
  // that divided by 1024. So 40000 paragraphs give 640000 + 158752 = 798752 bytes and 780 KB,
  // while no block gives 158752 and 155. An answer of ax=0007 counts as no block. A request that
  // is granted is given back with 49h and also counts as none.
  const std::vector<memory_case> cases = {
      {"largest block of 40000 paragraphs",
       "allocation = \"short\"\nlargest_free_paragraphs = 40000",
       798752,
       780,
       {"int 21.48 bx=ffff -> cf=1 ax=0008 bx=9c40"}},
      {"no free block",
       "largest_free_paragraphs = 0",
       158752,
       155,
       {"int 21.48 bx=ffff -> cf=1 ax=0008 bx=0"}},
      {"damaged arena",
       "allocation = \"damaged\"",
       158752,
       155,
       {"int 21.48 bx=ffff -> cf=1 ax=0007 bx=0"}},
      {"granted after all: given back",
       "allocation = \"granted\"",
       158752,
       155,
       {"int 21.48 bx=ffff -> cf=0 ax=2000 bx=ffff", "int 21.49 es=2000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_machine("[dos]\n" + c.dos + "\n");
    in_process_trace trace;
    kiv::probe_free_memory();
    EXPECT_EQ(kiv::the_run.sysinfo.mem_free_bytes, c.bytes);
    EXPECT_EQ(kiv::the_run.sysinfo.mem_free_kb, c.kb);
    // One request for ffff paragraphs is made; a release follows only when the request succeeds.
    EXPECT_EQ(trace.events("int 21"), c.calls);
  }
}

TEST(MemoryProbe, ExtendedAndBiosMemory) {
  struct ext_case {
    uint32_t cmos;
    const char* text;
    std::vector<std::string> calls;
  };
  // The CMOS value is read as two bytes: register 18 gives the high byte, then 17 the low, so
  // 40000 reads 9c then 40. 65535 and 0 cover both ends of the range.
  const std::vector<ext_case> cases = {
      {40000, "40000", {"port 70 <- 18; port 71 -> 9c", "port 70 <- 17; port 71 -> 40"}},
      {65535, "65535", {"port 70 <- 18; port 71 -> ff", "port 70 <- 17; port 71 -> ff"}},
      {0, "0", {"port 70 <- 18; port 71 -> 00", "port 70 <- 17; port 71 -> 00"}},
  };
  for (const auto& c : cases) {
    // memory_kb is separate from the CMOS figure: conventional_memory_kb reports 512 whatever the
    // CMOS holds.
    start_machine("[bios]\ncmos_ext_kb = " + std::to_string(c.cmos) + "\nmemory_kb = 512\n");
    in_process_trace trace;
    kiv::probe_extended_memory();
    EXPECT_EQ(kiv::the_run.sysinfo.ext_kb, c.cmos);
    EXPECT_STREQ(kiv::the_run.sysinfo.ext_kb_text, c.text);
    EXPECT_EQ(trace.events("port "), c.calls);
    EXPECT_EQ(kiv::conventional_memory_kb(), 512u);
  }
}

TEST(DosLine, VersionTextsAndLine) {
  struct version_case {
    const char* version;
    const char* major;
    const char* minor;
  };
  // The minor version is shown as a number, not as two digits: "5.0" gives "0" and "6.20" gives
  // "20". "10.255" shows a two-digit major and a three-digit minor both kept whole.
  const std::vector<version_case> cases = {{"5.0", "5", "0"},
                                           {"6.20", "6", "20"},
                                           {"3.30", "3", "30"},
                                           {"6.22", "6", "22"},
                                           {"10.255", "10", "255"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    start_machine("[dos]\nversion = \"" + std::string(c.version) + "\"\n");
    kiv::make_version_texts();
    EXPECT_STREQ(kiv::the_run.sysinfo.version_major_text, c.major);
    EXPECT_STREQ(kiv::the_run.sysinfo.version_minor_text, c.minor);
    in_process_trace trace;
    kiv::draw_dos_line();
    // The DOS line sits at y 84, which is midy 239 less 155. The style and position are set before
    // the colour.
    const std::vector<std::string> expected = {
        "gfx settextstyle 0 0 1", "gfx moveto 5 84", "gfx setcolor 14", outtext("Dos "),
        outtext(c.major),         outtext("."),      outtext(c.minor),  outtext(" ")};
    EXPECT_EQ(graphics_calls(trace), expected);
  }
}

TEST(DosLine, WindowsModeFromTheMultiplexAnswers) {
  struct windows_case {
    const char* name;
    int al_4680, al_1600, cx_1605;
    int16_t code;
    const char* label;
    std::vector<std::string> broadcasts;  // the 1605h/1606h calls
  };
  // With 4680h answering 80h, 1600h decides the code. 01h and FFh give codes 1 and 4, both
  // "Windows/386"; 03h gives 2 and 04h gives 3; other answers give 0. With both answering 00h, the
  // 1605h broadcast decides. cx 0 gives 5, "Windows 3.1", followed by 1606h. 007Fh gives 6,
  // "Windows 3.0", without 1606h. Any other cx, such as 0101h, gives 0.
  const std::vector<windows_case> cases = {
      {"no Windows", 0x80, 0x00, 0, 0, "Dos ", {}},
      {"Windows/386 version 2 (01h)", 0x80, 0x01, 0, 1, "Windows/386 Dos ", {}},
      {"Windows/386 version 2 (FFh)", 0x80, 0xFF, 0, 4, "Windows/386 Dos ", {}},
      {"enhanced mode 3", 0x80, 0x03, 0, 2, "Windows 3.1 Dos ", {}},
      {"enhanced mode 4", 0x80, 0x04, 0, 3, "Windows 4.x Dos ", {}},
      {"enhanced mode 2 has no label", 0x80, 0x02, 0, 0, "Dos ", {}},
      {"enhanced mode 5 has no label", 0x80, 0x05, 0, 0, "Dos ", {}},
      {"enhanced check answering 80h", 0x80, 0x80, 0, 0, "Dos ", {}},
      {"real or standard mode, start not refused",
       0x00,
       0x00,
       0,
       5,
       "Windows 3.1 Dos ",
       {"int 2f.1605 dx=0001 di=0300 -> cx=0000", "int 2f.1606 cx=0000"}},
      {"real or standard mode, start refused with 7Fh",
       0x00,
       0x00,
       0x7F,
       6,
       "Windows 3.0 Dos ",
       {"int 2f.1605 dx=0001 di=0300 -> cx=007f"}},
      {"real or standard mode, start refused with 01h",
       0x00,
       0x00,
       0x0101,
       0,
       "Dos ",
       {"int 2f.1605 dx=0001 di=0300 -> cx=0101"}},
      {"both checks answered", 0x00, 0x03, 0, 0, "Dos ", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_machine("[multiplex]\nwindows_4680_al = " + std::to_string(c.al_4680) +
                  "\nwindows_1600_al = " + std::to_string(c.al_1600) +
                  "\nwindows_1605_cx = " + std::to_string(c.cx_1605) + "\n");
    in_process_trace trace;
    // The code is stored in sysinfo before the DOS line is drawn below, whose first text shows the
    // label.
    kiv::the_run.sysinfo.windows_code = kiv::windows_mode();
    EXPECT_EQ(kiv::the_run.sysinfo.windows_code, c.code);
    auto calls = trace.events("int 2f.");
    // The two checks always come first, 4680h then 1600h; anything after them is the broadcast
    // pair.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("int 2f.4680 ", 0), 0u);
    EXPECT_EQ(calls[1].rfind("int 2f.1600 ", 0), 0u);
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 2, calls.end()), c.broadcasts);
    kiv::make_version_texts();
    kiv::draw_dos_line();
    auto texts = trace.events("gfx outtext");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), outtext(c.label));
  }
}

TEST(CdromLine, DrawnOnlyForOneDriveAfterA) {
  struct cdrom_case {
    const char* name;
    int count, first;    // as the extensions report them, 0 = A
    const char* letter;  // nullptr: no line
  };
  // The line is drawn only when exactly one drive is reported and it is B to Z.
  const std::vector<cdrom_case> cases = {
      {"no extensions", 0, 0, nullptr},     {"one drive E", 1, 4, "E"},
      {"one drive B", 1, 1, "B"},           {"one drive Z", 1, 25, "Z"},
      {"two drive letters", 2, 4, nullptr}, {"drive reported as A", 1, 0, nullptr},
      {"beyond Z", 1, 26, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_machine("[multiplex]\ncdrom_count = " + std::to_string(c.count) +
                  "\ncdrom_first = " + std::to_string(c.first) + "\n");
    in_process_trace trace;
    kiv::probe_cdrom();
    EXPECT_EQ(kiv::the_run.sysinfo.cdrom_count, c.count);
    EXPECT_EQ(kiv::the_run.sysinfo.cdrom_first, c.first);
    // One is added to cdrom_first before drawing, so the drawing side counts A as 1: E, reported
    // as 4, becomes 5. A report of 0 becomes 1 and draws nothing, and 26 becomes 27, beyond Z.
    kiv::the_run.sysinfo.cdrom_first = static_cast<uint16_t>(kiv::the_run.sysinfo.cdrom_first + 1);
    kiv::draw_cdrom_line();
    // The colour and position (y 93, midy less 146) are set even when no line follows.
    std::vector<std::string> expected = {"gfx setcolor 12", "gfx moveto 5 93"};
    if (c.letter)
      expected.insert(expected.end(), {"gfx settextstyle 2 0 0", "gfx setusercharsize 7 5 7 6",
                                       outtext("CD-ROM detected Drive "), outtext(c.letter)});
    EXPECT_EQ(graphics_calls(trace), expected);
  }
}

TEST(MouseWrappers, ResetAndReadOrder) {
  // A machine without a mouse makes the reset return 0; the default profile has one and returns
  // 0xFFFF.
  start_machine("[mouse]\npresent = false\n");
  EXPECT_EQ(kiv::mouse_reset(), 0);
  start_machine("");
  EXPECT_EQ(kiv::mouse_reset(), 0xFFFF);
  auto& driver = platform::session().mouse_driver();
  // The simulated driver's values are set directly, so the checks show mouse_read passing them
  // through into x, y and buttons.
  driver.x = 300;
  driver.y = 20;
  driver.buttons = 2;
  int16_t x = 0, y = 0, buttons = 0;
  kiv::mouse_read(x, y, buttons);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(buttons, 2);
  in_process_trace trace;
  // Enable, show and hide each make one int 33h call, functions 20h, 01h and 02h, in the order
  // called.
  kiv::mouse_enable();
  kiv::mouse_show();
  kiv::mouse_hide();
  EXPECT_EQ(trace.events("int 33"),
            (std::vector<std::string>{"int 33.20", "int 33.01", "int 33.02"}));
}

// The four information lines of a whole run, right after the prompt line of
// the drive screen, with the speed measured between the first two.
TEST(InformationLines, DrawnAfterTheDriveScreen) {
  struct run_case {
    const char* name;
    std::string profile;
    std::vector<std::string> calls;
  };
  // Every line's y derives from midy: processor at midy less 190, speed less 165, DOS less 155,
  // CD-ROM less 146. So 239 gives 49, 74, 84 and 93, and the EGA's 174 gives -16, 9, 19 and 28.
  // The name is drawn at size 2 and the mark at 1, and the timed run falls between the processor
  // and speed lines.
  const std::vector<run_case> cases = {
      {"the default 486DX",
       "",
       {"gfx moveto 5 49",
        "gfx settextstyle 0 0 2",
        "gfx setcolor 12",
        outtext("486"),
        "gfx settextstyle 0 0 1",
        outtext("DX"),
        "timer bsf -> ticks=74",
        "gfx settextstyle 0 0 1",
        "gfx setcolor 14",
        "gfx moveto 5 74",
        outtext("Speed tested "),
        "gfx setcolor 12",
        outtext("13"),
        outtext("."),
        outtext("54"),
        outtext(" Mhz"),
        "gfx settextstyle 0 0 1",
        "gfx moveto 5 84",
        "gfx setcolor 14",
        outtext("Dos "),
        outtext("6"),
        outtext("."),
        outtext("22"),
        outtext(" "),
        "gfx setcolor 12",
        "gfx moveto 5 93"}},
      {"an 8088 without coprocessor",
       "[cpu]\nflags = \"8086\"\nfpu = \"none\"\ntimer_ticks = 825\n"
       "[dos]\nversion = \"3.30\"\n",
       {"gfx moveto 5 49",
        "gfx settextstyle 0 0 2",
        "gfx setcolor 12",
        outtext("8088"),
        "gfx settextstyle 0 0 1",
        "timer idiv -> ticks=825",
        "gfx settextstyle 0 0 1",
        "gfx setcolor 14",
        "gfx moveto 5 74",
        outtext("Speed tested "),
        "gfx setcolor 12",
        outtext("4"),
        outtext("."),
        outtext("77"),
        outtext(" Mhz"),
        "gfx settextstyle 0 0 1",
        "gfx moveto 5 84",
        "gfx setcolor 14",
        outtext("Dos "),
        outtext("3"),
        outtext("."),
        outtext("30"),
        outtext(" "),
        "gfx setcolor 12",
        "gfx moveto 5 93"}},
      {"a Pentium on EGA under Windows with a CD-ROM drive E",
       "[cpu]\nflags = \"cpuid\"\nfamily = 5\ntimer_ticks = 11\n[dos]\nversion = \"5.0\"\n"
       "[multiplex]\nwindows_1600_al = 3\ncdrom_count = 1\ncdrom_first = 4\n"
       "[graphics]\nmode = \"ega\"\n",
       {"gfx moveto 5 -16",
        "gfx settextstyle 0 0 2",
        "gfx setcolor 12",
        outtext("Pentium"),
        "gfx settextstyle 0 0 1",
        "timer bsf -> ticks=11",
        "gfx settextstyle 0 0 1",
        "gfx setcolor 14",
        "gfx moveto 5 9",
        outtext("Speed tested "),
        "gfx setcolor 12",
        outtext("91"),
        outtext("."),
        outtext("12"),
        outtext(" Mhz"),
        "gfx settextstyle 0 0 1",
        "gfx moveto 5 19",
        "gfx setcolor 14",
        outtext("Windows 3.1 Dos "),
        outtext("5"),
        outtext("."),
        outtext("0"),
        outtext(" "),
        "gfx setcolor 12",
        "gfx moveto 5 28",
        "gfx settextstyle 2 0 0",
        "gfx setusercharsize 7 5 7 6",
        outtext("CD-ROM detected Drive "),
        outtext("E")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The profile gets one input event at 2000 ms, and the program gets the argument "c"; the run
    // must exit with 0.
    auto run = test_support::run_kiv(c.profile + "[[input]]\nat = 2000\ncode = 0x011B\n", {"c"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> after_prompt;
    bool prompt_seen = false;
    for (const std::string& line : run.trace) {
      std::string event = test_support::event_of(line);
      if (!prompt_seen) {
        // Events are kept only after the prompt text beginning "KIV V" and the version, so the
        // drive screen's earlier calls are skipped.
        prompt_seen = event.rfind("gfx outtext \"KIV V" KIV_VERSION, 0) == 0;
        continue;
      }
      if (event.rfind("gfx ", 0) == 0 || event.rfind("timer ", 0) == 0)
        after_prompt.push_back(event);
      // Collection stops once as many calls as expected are gathered, so later screens do not
      // matter; a run that ends early leaves the vector short and fails.
      if (after_prompt.size() == c.calls.size()) break;
    }
    ASSERT_TRUE(prompt_seen);
    EXPECT_EQ(after_prompt, c.calls);
  }
}

}  // namespace
