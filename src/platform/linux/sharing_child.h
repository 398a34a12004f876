// A child process that shares this process's memory (clone with CLONE_VM):
// no page table is copied for it and no page is copied again at the next
// write on either side, so that it starts in a fraction of a fork's time
// where every fresh page is dear. It runs a plain function on a stack of its
// own, in its own session, with every signal blocked and no descriptor of
// the parent's but one. Sharing the memory and the thread data of the thread
// that started it, it may make direct calls only (direct_calls.h): no
// allocation, no errno, nothing of the C library's state. Start it from a
// thread that outlives it, the main thread: it reads that thread's stack
// guard.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace platform {

// True where a child can share memory: direct calls reach the kernel itself
// and no sanitizer keeps state of its own per thread.
bool can_share_memory();

struct SharingChild {
  pid_t pid = -1;
  unsigned char* own = nullptr;  // bytes of its own, written by it alone once started
};

// Start `body(own)` in a child sharing this process's memory; `own` is
// `own_size` bytes that begin with a copy of `setup` (`setup_size` bytes),
// 16-byte aligned. The child keeps descriptor `keep_fd` and ends when `body`
// returns. pid -1 when no child could be had.
SharingChild start_sharing_child(size_t own_size, const void* setup, size_t setup_size, int keep_fd,
                                 void (*body)(unsigned char* own));

// The caller is done with `child`: its stack and bytes are given back once
// it has ended, as the kernel says by clearing its thread id word.
void let_go(const SharingChild& child);

}  // namespace platform
