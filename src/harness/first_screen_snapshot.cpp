/*
 * Reports, once only, the keyboard check at which the picture's generation has changed since an
 * earlier check that already saw a drawn screen.
 */
#include "harness/first_screen_snapshot.h"

namespace harness {

bool FirstScreenSnapshot::complete_at_check(const platform::Framebuffer& picture) {
  if (taken_) return false;
  uint64_t generation = picture.generation;
  if (saw_drawn_screen_ && generation != generation_at_check_) {
    taken_ = true;
    return true;
  }
  // A generation of 0 counts as nothing drawn, so a change only counts after a check has seen a
  // nonzero generation.
  saw_drawn_screen_ = generation != 0;
  generation_at_check_ = generation;
  return false;
}

}  // namespace harness
