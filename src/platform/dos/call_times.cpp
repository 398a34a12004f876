// The graphics calls' time by kind, for a measuring run (call_times.h).
#include "platform/dos/call_times.h"

#include <cstdint>

#include "platform/dos/dos_machine.h"
#include "platform/dos/pit_clock.h"

namespace dos {
namespace {

// Each kind keeps the caller's name pointer, not a copy, so that text must stay in place for the
// whole run.
struct Kind {
  const char* name;
  uint32_t count;
  uint64_t clocks;
};
constexpr int kMaxKinds = 24;
Kind kinds[kMaxKinds];
int kind_count = 0;
bool measuring = false;
Kind* open_kind = nullptr;
uint64_t opened_at = 0;

bool same_name(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

Kind* kind_named(const char* name) {
  for (int i = 0; i < kind_count; ++i)
    if (same_name(kinds[i].name, name)) return &kinds[i];
  // The table holds 24 names; any further name gets null, so call_ends counts nothing for its
  // calls.
  if (kind_count == kMaxKinds) return nullptr;
  kinds[kind_count] = {name, 0, 0};
  return &kinds[kind_count++];
}

}  // namespace

void measure_call_times() { measuring = true; }

void call_begins(const char* name) {
  if (!measuring) return;
  open_kind = kind_named(name);
  opened_at = timer_clocks();
}

void call_ends() {
  // With no open call (not measuring, or the table full), there is nothing to count.
  if (!open_kind) return;
  open_kind->clocks += timer_clocks() - opened_at;
  ++open_kind->count;
  open_kind = nullptr;
}

void record_call_times() {
  for (int i = 0; i < kind_count; ++i) {
    // Kinds with no calls since the last mark write no line; every kind stays in the table with
    // its figures reset to zero.
    if (kinds[i].count == 0) continue;
    record_named("calls", kinds[i].name, {kinds[i].count, static_cast<int64_t>(kinds[i].clocks)});
    kinds[i].count = 0;
    kinds[i].clocks = 0;
  }
}

}  // namespace dos
