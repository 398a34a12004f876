/*
 * Holds events behind a cursor: add appends and re-sorts only the untaken tail, and take_due steps
 * the cursor past each due event.
 */
#include "platform/input_script.h"

#include <algorithm>

namespace platform {

void InputScript::add(std::vector<InputEvent> events) {
  events_.insert(events_.end(), events.begin(), events.end());
  // The stable sort keeps equal times in their given order, and events already taken are never
  // moved.
  std::stable_sort(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.at_ms < b.at_ms; });
}

const InputEvent* InputScript::take_due(uint64_t now_ms) {
  if (done() || events_[next_].at_ms > now_ms) return nullptr;
  return &events_[next_++];
}

}  // namespace platform
