// What the DOS build's start-up, services and graphics share: the
// program's memory, and the record a test run keeps of the services'
// answers and of the screen.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace dos {

// Segments and sizes set by the start-up.
struct ProgramMemory {
  uint16_t psp_segment;       // the program's block starts here
  uint16_t block_paragraphs;  // its size after the start-up shrank it
};
extern ProgramMemory program_memory;

// The program's path (the first word of the command line a C program
// sees): it follows the last string of the environment and a word.
const char* program_path();

// Fill the free stack below the caller's frame with a pattern, so that the
// deepest point the stack reached can be read back later.
void mark_stack();
// The bytes of stack used so far: from its top to the deepest byte whose
// pattern was overwritten.
uint16_t stack_high_water();

// Set once the processor probe found a coprocessor and set it to round to
// 53 bits: double arithmetic then runs on it (runtime_helpers.cpp).
extern bool coprocessor_in_use;
// A test run's KIVNOFPU: arithmetic in software even beside a coprocessor.
extern bool software_arithmetic_asked;

// ---- test runs -----------------------------------------------------------------
// With KIVTEST set in the environment, every service answer is noted as a
// line "name value ..." and written to ANSWERS.TXT, and the four planes of
// the screen to PLANES.BIN, when the program leaves graphics mode. Waits
// are then counted, not waited, and KIVTEST's value ("ms:code,...", the
// milliseconds in decimal and the BIOS key codes in hex) types keys into
// the BIOS keyboard buffer once that much waiting has passed: a run as
// repeatable as the simulated PC's.
//
// With KIVTIMED set as well, the run keeps its own pace: the waits are
// waited (and counted for the keys all the same), and the record notes the
// timer's clock ("clock waited_ms timer_clocks") when graphics mode is
// entered and at each key code 0 of the script, which types nothing.

void start_recording_if_asked();
bool recording();
bool timing();
void record(const char* name, std::initializer_list<int64_t> values);
// The same with a word after the name: "name word value ...".
void record_named(const char* name, const char* word, std::initializer_list<int64_t> values);
void note_graphics_mode(bool ega);
void pass_test_time(uint32_t milliseconds);
uint32_t test_time_ms();
void before_leaving_graphics(int16_t screen_height);

// What a DOS program built from these services runs once started; its exit
// code. KIV.EXE runs the program itself (harness/dos/kiv_program.cpp).
// KIVCONF.EXE runs the conformance table's cases (conformance_run.cpp) and
// writes CONFORM.TXT; its exit code is 1 when a case answered otherwise than
// the table expects of DOS. Two programs, so that KIV.EXE's one 64 K code
// segment carries none of the conformance run.
int run_program(int argc, const char** argv);

// The decimal digits of `value` into `out` (room for 20), most significant
// first; their count.
uint16_t decimal_digits(uint64_t value, char* out);

// ---- files -------------------------------------------------------------------
// DOS handles; 0 when the call failed.
uint16_t file_create(const char* name);
void file_write(uint16_t handle, const void* data, uint16_t size);
void file_close_handle(uint16_t handle);

}  // namespace dos
