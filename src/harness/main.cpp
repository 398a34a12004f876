// The program's entry: sets up the machine (this host or a simulated PC),
// the display and the trace, then runs the program's own main routine with
// the DOS command line.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "control/main_routine.h"
#include "harness/first_screen_snapshot.h"
#include "harness/options.h"
#include "platform/display/choose.h"
#include "platform/host/host_machine.h"
#include "platform/input_file.h"
#include "platform/session.h"
#include "platform/sim/profile.h"
#include "platform/sim/sim_machine.h"
#include "platform/trace.h"

namespace {

constexpr int kUsageError = 2;

int fail(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  return kUsageError;
}

// Stop the whole run now: note it in the trace, give back the display, exit.
[[noreturn]] void end_run(int exit_code, const char* trace_line) {
  using namespace platform;
  trace().event(trace_line);
  trace().flush();
  session().video().close();
  std::fflush(stdout);
  std::exit(exit_code);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace platform;
  std::string error;
  auto options = parse_options(argc, argv, error);
  if (!options) return fail("kiv: " + error + " (kiv --help lists the options)");
  if (options->help) {
    std::fputs(usage_text(), stdout);
    return 0;
  }
  if (options->version) {
    std::puts("kiv " KIV_VERSION);
    return 0;
  }

  // Read every file before anything is drawn: a bad profile ends the run here.
  // A watched run has a display, and with it a mouse on the host.
  std::unique_ptr<Display> display;
  if (!options->headless) display = choose_display(options->display);
  std::unique_ptr<Machine> the_machine;
  std::vector<InputEvent> input;
  if (!options->machine_file.empty()) {
    auto profile = load_profile(options->machine_file, error);
    if (!profile) return fail(error);
    input = profile->input;
    the_machine = std::make_unique<SimMachine>(std::move(*profile));
  } else {
    HostOptions host;
    host.mouse = display != nullptr;
    the_machine = std::make_unique<HostMachine>(std::move(host));
  }
  for (const std::string& file : options->input_files) {
    auto events = load_input(file, error);
    if (!events) return fail(error);
    input.insert(input.end(), events->begin(), events->end());
  }
  if (!options->trace_file.empty() && !trace().open(options->trace_file))
    return fail("kiv: cannot write the trace " + options->trace_file);

  // A headless run goes in virtual time; a watched one in real time.
  Session& run = start_session(std::move(the_machine));
  run.set_stop(end_run);
  run.clock().set_virtual_time(options->headless);
  if (options->headless) run.clock().set_until_ms(options->until_ms);
  run.video().set_display(std::move(display));
  FirstScreenSnapshot snapshot(options->snapshot_file);
  if (!options->snapshot_file.empty()) {
    run.set_key_peek_watch([&snapshot, &run] {
      if (!snapshot.complete_at_check(run.framebuffer())) return;
      if (!run.video().write_snapshot(snapshot.path())) end_run(1, "stop");
      run.type_exit_key();
    });
  }
  run.add_input(std::move(input));

  // The DOS command line: the program's path, then the arguments.
  std::string program = machine().program_path();
  std::vector<const char*> dos_argv{program.c_str()};
  for (const std::string& arg : options->dos_arguments) dos_argv.push_back(arg.c_str());
  int code = kiv::kiv_main(static_cast<int>(dos_argv.size()), dos_argv.data());

  trace().printf_event("exit %d pending=%d", code, run.keyboard().size());
  trace().close();
  run.video().close();
  return code;
}
