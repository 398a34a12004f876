// The program's entry: sets up the machine (this home's own or a simulated
// PC), the display and the trace, then runs the program's own main routine
// with the DOS command line; or lists the machine's drives.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "control/main_routine.h"
#include "harness/drive_list.h"
#include "harness/first_screen_snapshot.h"
#include "harness/machine_profiles.h"
#include "harness/options.h"
#include "harness/standard_files.h"
#include "harness/start_paths.h"
#include "platform/display/choose.h"
#include "platform/input_file.h"
#include "platform/machine.h"
#include "platform/session.h"
#include "platform/trace.h"
#include "platform/whole_file.h"

namespace {

using namespace harness;
using namespace platform;

// How long each path the start touches may take to answer: the drives' limit.
constexpr std::chrono::milliseconds kPathLimit{2000};

constexpr int kUsageError = 2;
constexpr int kNoDisplay = 1;
int fail(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  return kUsageError;
}

// Stop the whole run now: note it in the trace, give back the display, exit.
[[noreturn]] void end_run(int exit_code, const char* trace_line) {
  trace().event(trace_line);
  exit_code = trace().finish(exit_code);
  session().video().close();
  std::exit(finish_standard_output(exit_code));
}

// The end of a run whose output, trace and display are finished: the system
// takes the memory back and ends the helper process sooner than the
// destructors would (a forked helper's pages, still shared, would be copied
// first for each they write). A sanitizer build returns from main instead,
// so that its leak check still sees everything freed.
int leave(int exit_code) {
#ifndef __SANITIZE_ADDRESS__
  std::_Exit(exit_code);
#endif
  return exit_code;
}

// Print the drive list of the machine of this run.
int print_drives(const HarnessOptions& options, Machine& machine) {
  std::vector<DriveRow> rows = list_drives(machine);
  std::string text = options.json ? drive_list_json(rows) : drive_list_text(rows);
  std::fputs(text.c_str(), stdout);
  return finish_standard_output(0);
}

}  // namespace

int main(int argc, char** argv) {
  open_closed_standard_files();
  std::string error;
  auto options = parse_options(argc, argv, error);
  if (!options) return fail("kiv: " + error + " (kiv --help lists the options)");
  if (options->help) {
    std::fputs(usage_text(), stdout);
    return finish_standard_output(0);
  }
  if (options->version) {
    std::puts("kiv " KIV_VERSION);
    return finish_standard_output(0);
  }
  // Every file and directory the start touches answers in time, or the run
  // ends here with its name: a dead mount must not hold up the start.
  if (std::string stuck = unanswering_place(start_places(*options), kPathLimit); !stuck.empty())
    return fail(stuck);
  if (!options->snapshot_file.empty()) {
    std::string why = why_file_cannot_be_made(options->snapshot_file);
    if (!why.empty())
      return fail("kiv: cannot write the snapshot " + options->snapshot_file + ": " + why);
  }

  // A watched run needs something to show its picture on; which one is
  // decided before the machine is made.
  const bool watched = !options->headless && !options->list_drives;
  DisplayChoice display;
  if (watched) display = choose_display(options->display, display_offer(options->display));

  // Read every file before anything is drawn: a bad profile ends the run here.
  std::string profile_file;
  if (!options->machine_file.empty()) {
    std::vector<std::string> shipped = shipped_profile_dirs();
    std::string unknown = unknown_profile_problem(options->machine_file, shipped);
    if (!unknown.empty()) return fail("kiv: " + unknown);
    profile_file = find_machine_profile(options->machine_file, shipped);
  }
  std::unique_ptr<Machine> the_machine = make_machine(profile_file, error);
  if (!the_machine) return fail(error);
  std::vector<InputEvent> input = the_machine->typed_input();

  if (options->list_drives) {
    Session& run = start_session(std::move(the_machine));
    return leave(print_drives(*options, run.machine()));
  }
  the_machine->measure_clock_ahead();

  // The drive asked for as the machine takes it: this host wants a drive it
  // has (a path names the drive that holds it); a simulated PC moves on
  // from an absent letter as DOS does.
  if (!options->dos_arguments.empty()) {
    auto drive = the_machine->drive_argument(options->dos_arguments[0], error);
    if (!drive) return fail("kiv: " + error);
    options->dos_arguments[0] = *drive;
  }

  for (const std::string& file : options->input_files) {
    auto events = load_input(file, error);
    if (!events) return fail(error);
    input.insert(input.end(), events->begin(), events->end());
  }

  // Say plainly when nothing can show the picture, rather than failing
  // inside the program; a note when the terminal stands in for a window.
  if (!display.message.empty()) std::fprintf(stderr, "%s\n", display.message.c_str());
  if (watched && display.kind == DisplayKind::none) return kNoDisplay;

  if (!options->trace_file.empty() && !trace().open(options->trace_file))
    return fail("kiv: cannot write the trace " + options->trace_file + ": " + std::strerror(errno));

  // A headless run goes in virtual time; a watched one in real time.
  Session& run = start_session(std::move(the_machine));
  run.set_stop(end_run);
  run.clock().set_virtual_time(options->headless);
  if (options->headless) run.clock().set_until_ms(options->until_ms);
  if (watched) run.video().set_display(make_display(display.kind));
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
  code = trace().finish(code);
  run.video().close();
  return leave(finish_standard_output(code));
}
