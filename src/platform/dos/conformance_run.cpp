// The conformance run (KIVCONF.EXE): every case of the
// conformance table asked of this PC, each line of CONFORM.TXT saying
// "pass <case>", "skip <case>: why" or "FAIL <case>: <answer>, expected
// <answer>", the table's DOS answer compared here.
#include "platform/conformance_cases.h"
#include "platform/dos/dos_machine.h"
#include "platform/dos/real_mode.h"

namespace conformance {

// INT 16h function 05h: put a key into the BIOS keyboard buffer.
void type_key(uint16_t code) {
  dos::Registers r;
  r.ax = 0x0500;
  r.cx = code;
  dos::interrupt<0x16>(r);
}

}  // namespace conformance

namespace dos {
namespace {

uint16_t length_of(const char* text) {
  uint16_t n = 0;
  while (text[n]) ++n;
  return n;
}

void write_text(uint16_t file, const char* text) { file_write(file, text, length_of(text)); }

}  // namespace

int run_program(int, const char**) {
  uint16_t file = file_create("CONFORM.TXT");
  if (file == 0) return 1;
  int failures = 0;
  for (const conformance::Case& c : conformance::kCases) {
    if (conformance::skipped(c.dos)) {
      write_text(file, "skip ");
      write_text(file, c.name);
      write_text(file, ": ");
      write_text(file, c.dos.why);
      write_text(file, "\r\n");
      continue;
    }
    static conformance::Answer answer;
    answer = conformance::Answer();
    c.ask(answer);
    bool pass = conformance::expected(c, c.dos, answer);
    write_text(file, pass ? "pass " : "FAIL ");
    write_text(file, c.name);
    if (!pass) {
      write_text(file, ": ");
      write_text(file, answer.c_str());
      write_text(file, ", expected ");
      write_text(file, c.dos.answer ? c.dos.answer : c.answer);
      ++failures;
    }
    write_text(file, "\r\n");
  }
  file_close_handle(file);
  return failures == 0 ? 0 : 1;
}

}  // namespace dos
