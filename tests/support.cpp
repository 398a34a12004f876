/*
 * Gives the tests scratch directories that a gtest listener removes at the end of each test, small
 * file helpers, and ways to put this process on a simulated machine or to run the kiv binary
 * headless. Every directory temp_dir makes is recorded in one shared list, and the ScratchCleaner,
 * appended once during static initialisation, empties that list after each test. run_kiv writes
 * the profile and any KIV.CFG into a fresh directory and forks. The child execs the binary there
 * with its output going to files, and the parent waits at most 60 seconds before reading the exit
 * code, output and trace lines back.
 */
#include "support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/linux/host_machine.h"
#include "platform/session.h"
#include "platform/sim/profile.h"
#include "platform/sim/sim_machine.h"

namespace test_support {

namespace {

// The scratch directories of the running test, removed when it ends, passed
// or failed, unless KIV_KEEP_TEST_FILES asks to keep them.
std::vector<std::string>& scratch_dirs() {
  // A function-local static is built on first use, so the list exists whatever order this file's
  // statics are initialised in.
  static std::vector<std::string> dirs;
  return dirs;
}

class ScratchCleaner : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo& test) override {
    const char* keep = std::getenv("KIV_KEEP_TEST_FILES");
    for (const std::string& dir : scratch_dirs()) {
      // Any non-empty value of KIV_KEEP_TEST_FILES keeps every directory and prints where it is.
      if (keep && *keep) {
        std::printf("kept %s for %s.%s\n", dir.c_str(), test.test_suite_name(), test.name());
        continue;
      }
      // The error-code overload keeps a failed removal from throwing out of the listener.
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
    // Cleared after each test, so each test removes only the directories it made.
    scratch_dirs().clear();
  }
};

const bool cleaner_added = [] {
  // gtest's listener list takes ownership of the listener, so it is never deleted here.
  testing::UnitTest::GetInstance()->listeners().Append(new ScratchCleaner);
  return true;
}();

}  // namespace

std::string temp_dir() {
  (void)cleaner_added;
  std::string pattern = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  pattern += "/kiv-test-XXXXXX";
  // mkdtemp rewrites the trailing XXXXXX in place, so `pattern` becomes the new directory's name.
  // A failed call registers nothing.
  char* made = mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr);
  if (made) scratch_dirs().push_back(pattern);
  return pattern;
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int wait_or_kill(pid_t child, std::chrono::milliseconds limit) {
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + limit;
  // Polls every 2 ms without blocking. Past the deadline the child is killed with SIGKILL and then
  // reaped, so its status shows signal 9.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return status;
}

// Each pass appends one byte, so calls() is the file's size. The wait then polls every 5 ms for at
// most 2000 rounds, which is 10 s.
void ForkGate::pass() const {
  // Plain C calls: the child of a threaded parent.
  if (std::FILE* calls = std::fopen(calls_file.c_str(), "a")) {
    std::fputc('x', calls);
    std::fclose(calls);
  }
  // Open once the file is there, or once the test has ended and its folder
  // is gone.
  for (int i = 0;
       i < 2000 && access(open_file.c_str(), F_OK) != 0 && access(dir.c_str(), F_OK) == 0; ++i)
    usleep(5000);
}

bool run_df(const std::string& path, DfFigures& df) {
  // Read through a pipe: a child process without the test's scratch cleaner
  // can call this too.
  auto read = [&](const std::string& options, char(&text)[512]) {
    std::string command = "df " + options + " '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    size_t length = std::fread(text, 1, sizeof text - 1, pipe);
    text[length] = 0;
    return pclose(pipe) == 0;
  };
  char text[512] = {}, human[512] = {}, size[64] = {};
  // df runs twice: once in bytes for the four figures, once with -h for the size text.
  if (!read("-B1 --output=size,used,avail,pcent", text) || !read("-h --output=size", human))
    return false;
  // Skips df's header line, then takes the first field, e.g. "252G" from "Size\n 252G\n".
  if (std::sscanf(human, "%*[^\n]\n %63s", size) != 1) return false;
  df.human_size = size;
  return std::sscanf(text, "%*[^\n]\n %" SCNu64 " %" SCNu64 " %" SCNu64 " %d%%", &df.size, &df.used,
                     &df.avail, &df.use_percent) == 4;
}

void use_sim_machine(const std::string& profile_toml) {
  std::string dir = temp_dir();
  std::string path = dir + "/machine.toml";
  write_file(path, profile_toml);
  std::string error;
  auto profile = platform::load_profile(path, error);
  ASSERT_TRUE(profile) << error;
  // The input events are copied out before the profile is moved into the machine, then queued on
  // the new session.
  std::vector<platform::InputEvent> input = profile->input;
  auto machine = std::make_unique<platform::SimMachine>(std::move(*profile));
  platform::start_session(std::move(machine)).add_input(std::move(input));
}

std::string event_of(const std::string& line) {
  // Example: "1234 file close 1" gives "file close 1". A line with no space gives an empty event.
  size_t space = line.find(' ');
  return space == std::string::npos ? "" : line.substr(space + 1);
}

// atoll reads only the leading digits, so this is the time stamp, or 0 when the line has none.
long long time_of(const std::string& line) { return std::atoll(line.c_str()); }

std::vector<std::string> RunResult::events(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& line : trace)
    if (event_of(line).rfind(prefix, 0) == 0) found.push_back(event_of(line));
  return found;
}

long long RunResult::first_time(const std::string& prefix) const {
  for (const std::string& line : trace)
    if (event_of(line).rfind(prefix, 0) == 0) return time_of(line);
  return -1;
}

RunResult run_kiv(const std::string& profile_toml, const std::vector<std::string>& arguments,
                  const std::string& cfg, const std::vector<std::string>& options,
                  const std::function<void(const std::string& path)>& make_cfg) {
  std::string dir = temp_dir();
  write_file(dir + "/machine.toml", profile_toml);
  if (!cfg.empty()) write_file(dir + "/KIV.CFG", cfg);
  if (make_cfg) make_cfg(dir + "/KIV.CFG");
  const char* binary = std::getenv("KIV_BINARY");
  // KIV_BINARY in the environment overrides the path the tests were built with.
  std::string kiv = binary ? binary : KIV_BINARY;

  std::vector<std::string> args{kiv,       "--headless",      "--machine", dir + "/machine.toml",
                                "--trace", dir + "/trace.txt"};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), arguments.begin(), arguments.end());

  RunResult result;
  pid_t child = fork();
  if (child == 0) {
    // The child works from the run's directory, so a relative KIV.CFG is found there. It exits
    // with 126 if setup fails and 127 if exec fails.
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::string out = dir + "/stdout.txt", err = dir + "/stderr.txt";
    if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
    if (!freopen("/dev/null", "r", stdin)) _exit(126);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // A run that hangs is ended, not waited for: it shows as killed (137).
  int status = wait_or_kill(child, std::chrono::seconds(60));
  // A signal shows as 128 plus its number, so a SIGKILL from wait_or_kill gives 137.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = read_file(dir + "/stdout.txt");
  result.err = read_file(dir + "/stderr.txt");
  std::istringstream trace(read_file(dir + "/trace.txt"));
  for (std::string line; std::getline(trace, line);) result.trace.push_back(line);
  return result;
}

platform::HostOptions host_options_in(const std::string& dir) {
  platform::HostOptions o;
  o.mountinfo = dir + "/mountinfo";
  o.meminfo = dir + "/meminfo";
  o.status = dir + "/none";
  o.proc_cgroup = dir + "/none";
  o.sys_block = dir + "/none";
  o.exe_link = dir + "/none";
  o.working_directory = "/";
  return o;
}

}  // namespace test_support
