// A child that shares the program's memory: what it writes is the
// program's at once, and its own stack and bytes stay mapped for as long as
// it runs, however early the caller lets it go, and go back once it has
// ended.
#include "platform/linux/sharing_child.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

#include "platform/linux/direct_calls.h"

namespace platform {
namespace {

std::atomic<bool> may_go{false};

// Waits for may_go, then marks its bytes (direct calls only).
void wait_then_mark(unsigned char* own) {
  while (!may_go.load()) {
    timespec pause{0, 1'000'000};
    direct_call(SYS_nanosleep, word(&pause), 0);
  }
  own[1] = 42;
}

void end_at_once(unsigned char*) {}

bool mapped(const void* address) {
  auto page = reinterpret_cast<uintptr_t>(address) & ~uintptr_t{4095};
  return ::msync(reinterpret_cast<void*>(page), 1, MS_ASYNC) == 0 || errno != ENOMEM;
}

TEST(SharingChild, WritesIntoTheProgramAndKeepsItsMemoryUntilItHasEnded) {
  if (!can_share_memory()) GTEST_SKIP() << "no child shares memory in this build";
  may_go = false;
  const unsigned char setup = 7;
  SharingChild child = start_sharing_child(16, &setup, 1, -1, wait_then_mark);
  ASSERT_GT(child.pid, 0);
  EXPECT_EQ(child.own[0], 7);

  // Let go while it still runs: its memory stays, even past another start.
  let_go(child);
  SharingChild other = start_sharing_child(16, &setup, 1, -1, end_at_once);
  ASSERT_GT(other.pid, 0);
  EXPECT_TRUE(mapped(child.own));

  may_go = true;
  int status = 0;
  ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
  EXPECT_EQ(child.own[1], 42);  // written by the child into this memory
  ASSERT_EQ(::waitpid(other.pid, &status, 0), other.pid);

  // Once it has ended, the next one let go takes it back with its own.
  let_go(other);
  EXPECT_FALSE(mapped(child.own));
  EXPECT_FALSE(mapped(other.own));
}

}  // namespace
}  // namespace platform
