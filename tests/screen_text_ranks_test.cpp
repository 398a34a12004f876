// The drive screen ranks its texts for a display with room for only some of
// them: the headline, the legend figures, the drive label, the processor
// and speed lines and the clock before every other text.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "control/main_routine.h"
#include "platform/session.h"
#include "screen/text_ranks.h"
#include "support.h"

namespace {

constexpr int kPeeks = 20;

struct ranked_line {
  std::string text;  // the pieces of one run joined
  int16_t rank = 0;  // the first piece's
};

// The lines standing on the first drive screen once the program has drawn
// the clock and looks for a key; Esc then ends the run.
std::vector<ranked_line> first_screen_lines() {
  test_support::use_sim_machine(test_support::kFreeDrawing);
  platform::Session& run = platform::session();
  std::vector<ranked_line> lines;
  int peeks = 0;
  run.set_key_peek_watch([&] {
    if (++peeks != kPeeks) return;
    uint32_t last_run = 0;
    for (const platform::TextEntry& entry : run.framebuffer().texts.entries()) {
      if (lines.empty() || entry.run != last_run) lines.push_back({"", entry.rank});
      lines.back().text += entry.text;
      last_run = entry.run;
    }
    run.type_exit_key();
  });
  const char* argv[] = {"C:\\KIV"};
  EXPECT_EQ(kiv::kiv_main(1, argv), 0);
  return lines;
}

TEST(DriveScreenTexts, RankedForASmallDisplay) {
  const std::vector<ranked_line> lines = first_screen_lines();
  const std::pair<const char*, int16_t> cases[] = {
      {"% Free", kiv::kHeadlineTextRank},
      {"M FREE", kiv::kLegendTextRank},
      {"M USED", kiv::kLegendTextRank},
      {"M TOTAL", kiv::kLegendTextRank},
      {"DRIVE C", kiv::kDriveLabelTextRank},
      {"486DX", kiv::kProcessorTextRank},
      {"Speed tested ", kiv::kProcessorTextRank},
      {"1994", kiv::kClockTextRank},   // the date line
      {"09:30", kiv::kClockTextRank},  // the time line
      {"MEM", kiv::kPlainTextRank},
      {"Dos ", kiv::kPlainTextRank},
      {"Mouse:", kiv::kPlainTextRank},
      {"Enter a drive letter", kiv::kPlainTextRank},
  };
  for (const auto& [part, rank] : cases) {
    bool found = false;
    for (const ranked_line& line : lines) {
      if (line.text.find(part) == std::string::npos) continue;
      found = true;
      EXPECT_EQ(line.rank, rank) << line.text;
      break;
    }
    EXPECT_TRUE(found) << part;
  }
}

}  // namespace
