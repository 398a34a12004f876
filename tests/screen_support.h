// Helpers for the tests of the drive screen, the clock and the event loop:
// profile pieces and the drive screens and clock draws cut out of a trace.
#pragma once

#include <string>
#include <vector>

#include "support.h"

namespace screen_test {

using test_support::code_at;
using test_support::key_at;
using test_support::kFreeDrawing;
using test_support::mouse_at;
using test_support::starts_with;
inline const std::string kNoMouse = "[mouse]\npresent = false\n";

// A drive table with the given cluster counts (4 sectors of 512 bytes each).
inline std::string drive(const std::string& letter, long long total, long long avail,
                         bool remote = false) {
  return "[drives." + letter + "]\ntotal_clusters = " + std::to_string(total) +
         "\navail_clusters = " + std::to_string(avail) + (remote ? "\nremote = true" : "") + "\n";
}

// The graphics calls of one drive screen and when it began.
struct drawn_screen {
  long long at = -1;
  std::vector<std::string> calls;
};

// The events of all graphics calls of a run, in order.
inline std::vector<std::string> gfx_events(const test_support::RunResult& run) {
  std::vector<std::string> events;
  for (const std::string& line : run.trace) {
    std::string event = test_support::event_of(line);
    if (starts_with(event, "gfx ")) events.push_back(event);
  }
  return events;
}

// Every drive screen of a run: from the two calls before its first pie slice
// to its prompt line.
inline std::vector<drawn_screen> drive_screens(const test_support::RunResult& run) {
  std::vector<std::string> events, lines;
  for (const std::string& line : run.trace) {
    std::string event = test_support::event_of(line);
    if (!starts_with(event, "gfx ") || starts_with(event, "gfx getmax")) continue;
    events.push_back(event);
    lines.push_back(line);
  }
  std::vector<drawn_screen> screens;
  size_t i = 0;
  while (i < events.size()) {
    while (i < events.size() && !starts_with(events[i], "gfx pieslice")) ++i;
    if (i >= events.size() || i < 2) break;
    size_t end = i;
    while (end < events.size() && !starts_with(events[end], "gfx outtext \"KIV V" KIV_VERSION))
      ++end;
    if (end >= events.size()) break;
    drawn_screen screen;
    screen.at = test_support::time_of(lines[i - 2]);
    screen.calls.assign(events.begin() + static_cast<long>(i) - 2,
                        events.begin() + static_cast<long>(end) + 1);
    screens.push_back(screen);
    i = end + 1;
  }
  return screens;
}

// The drive letter each drive screen shows, in order ("CDE").
inline std::string screen_letters(const test_support::RunResult& run) {
  std::string letters;
  for (const auto& screen : drive_screens(run))
    for (const std::string& call : screen.calls)
      if (starts_with(call, "gfx outtext \"DRIVE ")) letters += call[19];
  return letters;
}

// The times of the clock draws: the move to the date line on 640 by 480.
inline std::vector<long long> clock_times(const test_support::RunResult& run,
                                          const std::string& date_move = "gfx moveto 39 379") {
  std::vector<long long> times;
  for (const std::string& line : run.trace)
    if (test_support::event_of(line) == date_move) times.push_back(test_support::time_of(line));
  return times;
}

inline bool has_call(const std::vector<std::string>& calls, const std::string& call) {
  for (const std::string& c : calls)
    if (c == call) return true;
  return false;
}

}  // namespace screen_test
