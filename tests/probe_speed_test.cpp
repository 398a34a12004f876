// The speed measurement: which timed run a processor code takes, the rate
// worked out from the ticks (or from the platform's clock when the timer saw
// none), its rounding to hundredths of a MHz, and the speed line.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control/run_state.h"
#include "in_process_trace.h"
#include "platform/session.h"
#include "platform/sim/profile.h"
#include "platform/sim/sim_machine.h"
#include "probe/speed.h"

namespace {

using test_support::in_process_trace;

// A simulated PC whose timed runs read back `ticks` and that knows its
// clock rate otherwise.
class clocked_machine : public platform::SimMachine {
 public:
  // The ticks go into the profile the base machine runs on. clock_hz is overridden, so the
  // fallback for a run with no tick reads hz_.
  clocked_machine(uint16_t ticks, uint64_t hz) : SimMachine(profile(ticks)), hz_(hz) {}
  uint64_t clock_hz() override { return hz_; }

 private:
  // Starting from the default profile means only the timer reading differs from a default machine.
  static platform::Profile profile(uint16_t ticks) {
    platform::Profile p = platform::default_profile();
    p.timer_ticks = ticks;
    return p;
  }
  uint64_t hz_;
};

struct speed_case {
  const char* name;
  int16_t cpu_code;
  uint16_t ticks;
  uint64_t clock_hz;
  const char* run;  // the timed run's trace event
  const char* whole;
  const char* decimals;
};

std::string outtext(const std::string& text) { return "gfx outtext \"" + text + "\""; }

TEST(SpeedLine, RunRateAndText) {
  // Codes 0 to 2 and negative codes take the idiv run; 3 and up take the bsf run. Within a row the
  // rate falls in inverse proportion to the ticks: for code 0, 1 tick gives 3937.49, 119 ticks
  // give 33.09 and 825 give 4.77. For the same 4.77, code 2 needs 125 ticks and codes 4 and above
  // need 210; code 3 gives 33.22 from 74. With no tick, 33,997,000 Hz rounds to 34.00, and
  // 4,999,995,000 Hz, beyond 32 bits, gives 5000.00.
  const std::vector<speed_case> cases = {
      {"8088, 825 ticks", 0, 825, 0, "timer idiv -> ticks=825", "4", "77"},
      {"code 1 divides too", 1, 825, 0, "timer idiv -> ticks=825", "4", "77"},
      {"80286 divides", 2, 125, 0, "timer idiv -> ticks=125", "4", "77"},
      {"80386, 74 ticks", 3, 74, 0, "timer bsf -> ticks=74", "33", "22"},
      {"80486 scans", 4, 210, 0, "timer bsf -> ticks=210", "4", "77"},
      {"later family scans", 6, 210, 0, "timer bsf -> ticks=210", "4", "77"},
      {"code above 6 takes the last row", 7, 210, 0, "timer bsf -> ticks=210", "4", "77"},
      {"negative code divides, last row", -1, 210, 0, "timer idiv -> ticks=210", "4", "77"},
      {"leading zero of the decimals", 0, 119, 0, "timer idiv -> ticks=119", "33", "09"},
      {"product above 2^31 stays unsigned", 0, 1, 0, "timer idiv -> ticks=1", "3937", "49"},
      {"no tick: the clock, 33.05", 3, 0, 33050000, "timer bsf -> ticks=0", "33", "05"},
      {"no tick: rounds half up to 34.00", 4, 0, 33997000, "timer bsf -> ticks=0", "34", "00"},
      {"no tick: beyond 4 GHz", 6, 0, 4999995000, "timer bsf -> ticks=0", "5000", "00"},
      {"no tick and no clock", 5, 0, 0, "timer bsf -> ticks=0", "0", "00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::start_session(std::make_unique<clocked_machine>(c.ticks, c.clock_hz));
    kiv::the_run = kiv::run_state{};
    kiv::the_run.screen_geom.midy = 239;
    in_process_trace trace;
    kiv::show_speed(c.cpu_code);
    EXPECT_EQ(trace.events("timer "), std::vector<std::string>{c.run});
    // The platform clock is read exactly once when the timed run saw no tick, and not at all
    // otherwise.
    EXPECT_EQ(trace.events("clock ").size(), c.ticks == 0 ? 1u : 0u);
    // The whole MHz and the decimals are separate texts; the decimals always have two digits, with
    // a leading zero as in 33.09.
    const std::vector<std::string> texts = {outtext("Speed tested "), outtext(c.whole),
                                            outtext("."), outtext(c.decimals), outtext(" Mhz")};
    EXPECT_EQ(trace.events("gfx outtext"), texts);
  }
}

TEST(SpeedLine, StyleColoursAndPosition) {
  platform::start_session(std::make_unique<clocked_machine>(74, 0));
  kiv::the_run = kiv::run_state{};
  // The speed line's y is midy less 165: 174 gives 9, and 239 gives 74 in the other tests.
  kiv::the_run.screen_geom.midy = 174;  // 640 by 350
  in_process_trace trace;
  kiv::show_speed(3);
  // The timed run comes before any drawing; the label is drawn in colour 14 and the number in 12.
  const std::vector<std::string> expected = {"timer bsf -> ticks=74",
                                             "gfx settextstyle 0 0 1",
                                             "gfx setcolor 14",
                                             "gfx moveto 5 9",
                                             outtext("Speed tested "),
                                             "gfx setcolor 12",
                                             outtext("33"),
                                             outtext("."),
                                             outtext("22"),
                                             outtext(" Mhz")};
  std::vector<std::string> calls;
  for (const std::string& event : trace.events())
    if (event.rfind("gfx ", 0) == 0 || event.rfind("timer ", 0) == 0) calls.push_back(event);
  EXPECT_EQ(calls, expected);
}

}  // namespace
