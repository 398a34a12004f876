// The program's entry: sets up the machine (this host or a simulated PC),
// the display and the trace, then runs the program's own main routine with
// the DOS command line.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "control/main_routine.h"
#include "platform/display/choose.h"
#include "harness/options.h"
#include "platform/host/host_machine.h"
#include "platform/machine.h"
#include "platform/sim/profile.h"
#include "platform/sim/sim_machine.h"
#include "platform/trace.h"

namespace {

constexpr int kUsageError = 2;

int fail(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  return kUsageError;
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
    std::puts("kiv 3.7");
    return 0;
  }

  // Read every file before anything is drawn: a bad profile ends the run here.
  std::unique_ptr<Machine> the_machine;
  if (!options->machine_file.empty()) {
    auto profile = load_profile(options->machine_file, error);
    if (!profile) return fail(error);
    the_machine = std::make_unique<SimMachine>(std::move(*profile));
  } else {
    the_machine = std::make_unique<HostMachine>();
  }
  std::vector<InputEvent> extra_input;
  for (const std::string& file : options->input_files) {
    auto events = load_input(file, error);
    if (!events) return fail(error);
    extra_input.insert(extra_input.end(), events->begin(), events->end());
  }
  if (!options->trace_file.empty() && !trace().open(options->trace_file))
    return fail("kiv: cannot write the trace " + options->trace_file);

  // A headless run goes in virtual time; a watched one in real time.
  the_machine->set_virtual_time(options->headless);
  if (options->headless) the_machine->set_until_ms(options->until_ms);
  if (!options->headless) the_machine->set_display(choose_display(options->display));
  if (!options->snapshot_file.empty())
    the_machine->set_first_screen_snapshot(options->snapshot_file);
  the_machine->add_input(std::move(extra_input));
  set_machine(std::move(the_machine));

  // The DOS command line: the program's path, then the arguments.
  std::string program = machine().program_path();
  std::vector<const char*> dos_argv{program.c_str()};
  for (const std::string& arg : options->dos_arguments) dos_argv.push_back(arg.c_str());
  int code = kiv::kiv_main(static_cast<int>(dos_argv.size()), dos_argv.data());

  trace().printf_event("exit %d pending=%d", code, machine().keyboard().size());
  trace().close();
  machine().close_display();
  return code;
}
