/*
 * Answers the template home's empty PC gives to the services that are not one-liners in the
 * header. Most ignore their arguments and return one fixed answer, so the program always meets a
 * missing drive, no free memory, a boot-sector time-out and no file.
 */
#include "platform/template/template_machine.h"

#include "platform/local_time.h"
#include "platform/pc_encoding.h"

namespace platform {

pc::FreeSpace TemplateMachine::free_space(uint8_t drive) {
  (void)drive;
  // Every drive number gets the same no-such-drive answer.
  return {kNoSuchDrive, 0, 0, 0};
}

pc::IoctlRemote TemplateMachine::ioctl_remote(uint8_t drive) {
  (void)drive;
  return {true, kErrorInvalidDrive};
}

pc::Allocation TemplateMachine::allocate(uint32_t paragraphs) {
  (void)paragraphs;
  return {true, 8, 0};  // not enough memory, none free
}

uint16_t TemplateMachine::equipment() { return equipment_word(0); }

pc::DiskStatus TemplateMachine::read_boot_sector(uint8_t drive, uint8_t* buffer) {
  (void)drive;
  (void)buffer;
  return {true, 0x80};  // time-out: no drive answered
}

uint16_t TemplateMachine::windows_startup(uint16_t dx, uint16_t di) {
  (void)dx;
  (void)di;
  return 0;  // CX unchanged: nothing refused the start
}

uint8_t TemplateMachine::cmos(uint8_t index) { return cmos_byte(index, 0); }

pc::CpuidResult TemplateMachine::cpuid(uint32_t leaf) {
  (void)leaf;
  // All four fields are zero for every leaf.
  return {0, 0, 0, 0};
}

std::optional<std::string> TemplateMachine::read_file(const char* name) {
  (void)name;
  return std::nullopt;
}

pc::LocalTime TemplateMachine::local_time(const Clock& clock) {
  (void)clock;
  // This home's to_local_time ignores its argument and always gives midnight of 1 January 1980.
  return to_local_time(0);
}

}  // namespace platform
