// Helpers for the tests of the screen savers and the help screen: profiles
// that start the savers at once, the trace of a saver run cut into its
// savers, and the numbers of a graphics call.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"

namespace saver_test {

using test_support::code_at;
using test_support::kFreeDrawing;
using test_support::starts_with;
inline const std::string kEgaFreeDrawing = kFreeDrawing + "mode = \"ega\"\n";

constexpr unsigned kArrowUp = 0x4800;
constexpr unsigned kF1 = 0x3B00;
constexpr unsigned kEscape = 0x011B;
constexpr unsigned kBreak = 0;

// The disc shower starts at 100 ms and takes 339 ms; the cycle follows.
constexpr long long kShowerStart = 100;
constexpr long long kCycleStart = kShowerStart + 339;

// A run whose savers start at 100 ms (an arrow key, or F1 with `help`),
// with `more` added to the profile; `until` ends it early (exit code 124).
inline test_support::RunResult run_savers(const std::string& more, long long until = -1,
                                          bool help = false,
                                          const std::string& graphics = kFreeDrawing) {
  std::vector<std::string> options;
  if (until >= 0) options = {"--until", std::to_string(until)};
  return test_support::run_kiv(graphics + code_at(kShowerStart, help ? kF1 : kArrowUp) + more,
                               {"c"}, "", options);
}

struct line {
  long long ms;
  std::string event;
};

// One saver of a run: when it began and its trace lines.
struct saver_run {
  long long start = -1;
  std::vector<line> lines;
  // The events starting with `prefix`.
  std::vector<std::string> calls(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const line& l : lines)
      if (starts_with(l.event, prefix)) found.push_back(l.event);
    return found;
  }
  std::vector<line> lines_of(const std::string& prefix) const {
    std::vector<line> found;
    for (const line& l : lines)
      if (starts_with(l.event, prefix)) found.push_back(l);
    return found;
  }
};

// The savers of a run in order: [0] the disc shower (from the key read that
// starts it to the clearing after it), then each cycled saver (from the
// mouse hide after its clearing to the clearing of the next one).
inline std::vector<saver_run> savers_of(const test_support::RunResult& run) {
  std::vector<line> all;
  for (const std::string& text : run.trace)
    all.push_back({test_support::time_of(text), test_support::event_of(text)});
  std::vector<saver_run> savers;
  size_t i = 0;
  while (i < all.size() && !starts_with(all[i].event, "int 16.00")) ++i;
  if (i == all.size()) return savers;
  savers.push_back({all[i].ms, {}});
  for (++i; i < all.size(); ++i) {
    const std::string& e = all[i].event;
    if (e == "int 33.02") {
      // Drop the clearing that went before the hide from the saver before.
      auto& before = savers.back().lines;
      while (before.size() >= 3 && before[before.size() - 1].event == "gfx bar 0 0 800 600" &&
             before[before.size() - 2].event == "gfx setfillstyle 1 0" &&
             before[before.size() - 3].event == "gfx setcolor 0")
        before.resize(before.size() - 3);
      savers.push_back({all[i].ms, {}});
      continue;
    }
    if (starts_with(e, "exit ") || e == "stop" || e == "gfx closegraph") break;
    savers.back().lines.push_back(all[i]);
  }
  return savers;
}

// The integer arguments of a call ("gfx bar 1 2 3 4" -> 1 2 3 4), up to a text.
inline std::vector<int> numbers(const std::string& call) {
  std::vector<int> values;
  std::istringstream in(call);
  std::string word;
  in >> word >> word;  // "gfx", the name
  while (in >> word && word[0] != '"') values.push_back(std::atoi(word.c_str()));
  return values;
}

// The quoted text at the end of a call, unescaped only as far as \" and \\.
inline std::string text_of(const std::string& call) {
  size_t open = call.find('"');
  return open == std::string::npos ? "" : call.substr(open + 1, call.size() - open - 2);
}

}  // namespace saver_test
