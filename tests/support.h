// Helpers shared by the tests: simulated machines from profile text, and
// headless runs of the kiv program read back through their trace.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {
struct HostOptions;
}

namespace test_support {

// Make a simulated PC from profile TOML text the machine of this process
// (virtual time, no display). Fails the test on a bad profile.
void use_sim_machine(const std::string& profile_toml = "");

// A headless run of the kiv binary on a simulated PC.
struct RunResult {
  int exit_code = -1;
  std::string out;                 // standard output
  std::string err;                 // standard error
  std::vector<std::string> trace;  // trace lines
  // Lines whose event (the text after the time stamp) starts with `prefix`.
  std::vector<std::string> events(const std::string& prefix) const;
  // The virtual millisecond of the first event starting with `prefix`, or -1.
  long long first_time(const std::string& prefix) const;
};

// Run kiv --headless --machine PROFILE --trace T [extra options] [DOS arguments].
// `cfg` is written as KIV.CFG into the run's own working directory unless
// empty; `make_cfg`, when given, makes whatever KIV.CFG is to be instead.
RunResult run_kiv(const std::string& profile_toml, const std::vector<std::string>& arguments,
                  const std::string& cfg = "", const std::vector<std::string>& options = {},
                  const std::function<void(const std::string& path)>& make_cfg = {});

// A fresh empty directory for one test, removed when the test ends (kept
// when KIV_KEEP_TEST_FILES is set).
std::string temp_dir();
void write_file(const std::string& path, const std::string& text);
std::string read_file(const std::string& path);

// Wait for the child process `child` for at most `limit`, then kill it (a
// test ends what it starts); its wait status either way.
int wait_or_kill(pid_t child, std::chrono::milliseconds limit);

// A gate a forked child stops at until the test opens it, as a call into a
// dead mount hangs. Files, since a child's memory is its own; the wait ends
// with the test (its folder removed) or by itself after 10 s, so that no
// child outlives the test for long.
struct ForkGate {
  std::string dir = temp_dir();
  std::string open_file = dir + "/open", calls_file = dir + "/calls";
  // In the child: count the call, then wait for the gate to open.
  void pass() const;
  void release() const { write_file(open_file, ""); }
  size_t calls() const { return read_file(calls_file).size(); }
};

// What `df -B1` says of the filesystem holding `path`; false when df fails.
struct DfFigures {
  uint64_t size = 0, used = 0, avail = 0;
  int use_percent = -1;
  std::string human_size;  // df -h's Size ("252G", "9.5T")
};
bool run_df(const std::string& path, DfFigures& df);

// The event part of a trace line (after the time stamp) and its time.
std::string event_of(const std::string& line);
long long time_of(const std::string& line);

inline bool starts_with(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

// Profile pieces. Drawing costs nothing, so that the waits alone set the
// virtual time.
inline const std::string kFreeDrawing = "[graphics]\ncall_us = 0\npixel_ns = 0\n";
// One [[input]] entry: a typed key, a raw BIOS key code, a mouse state.
inline std::string key_at(long long ms, const std::string& key) {
  return "[[input]]\nat = " + std::to_string(ms) + "\nkey = \"" + key + "\"\n";
}
inline std::string code_at(long long ms, unsigned code) {
  return "[[input]]\nat = " + std::to_string(ms) + "\ncode = " + std::to_string(code) + "\n";
}
inline std::string mouse_at(long long ms, int x, int y, int buttons) {
  return "[[input]]\nat = " + std::to_string(ms) + "\nmouse = [" + std::to_string(x) + ", " +
         std::to_string(y) + ", " + std::to_string(buttons) + "]\n";
}

// Host options that read the mount table and memory facts from `dir`
// ("mountinfo", "meminfo") and nothing else of this machine's.
platform::HostOptions host_options_in(const std::string& dir);

}  // namespace test_support
