// --snapshot FILE: write the first complete drive screen as PNG, then lead
// the program out through its exit steps.
//
// The program gives no sign of a finished screen, so the harness watches its
// keyboard checks: the drive screen's event loop checks the keyboard between
// refreshes of its clock. A check that finds the picture changed since a
// previous check, which already saw a drawn screen, comes after the screen
// was drawn and its clock refreshed once: the screen is complete.
#pragma once

#include <cstdint>
#include <string>

#include "platform/framebuffer.h"

namespace harness {

class FirstScreenSnapshot {
 public:
  explicit FirstScreenSnapshot(std::string path) : path_(std::move(path)) {}
  // One keyboard check of the program, the picture as it is now; true when
  // this check sees the complete screen (once only).
  bool complete_at_check(const platform::Framebuffer& picture);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool taken_ = false;
  bool saw_drawn_screen_ = false;
  uint64_t generation_at_check_ = 0;
};

}  // namespace harness
