// A call that may never come back (statfs on a dead NFS server or a FUSE
// daemon that reads requests but never answers) run in a child process. A
// task stuck in such a call cannot be killed, and as a thread it would keep
// the whole process from ending; as a child it is simply left behind. The
// child answers through a pipe and touches nothing of the parent's.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>

namespace platform {

// A child that has not answered yet.
struct PendingChild {
  pid_t pid = -1;
  int answer_fd = -1;  // the read end of its pipe
};

enum class ForkedOutcome { answered, late, failed };

// Run `job` in a child with standard input and output on /dev/null, its own
// session and no other descriptor of the parent. The job fills `size` bytes
// at `out` in the child; they are copied into the parent's `out` when the
// child answers within `limit`. On `late` the child is still running and
// `pending` holds it; on `failed` there was no child to be had, or it ended
// without a whole answer.
ForkedOutcome run_forked(void* out, size_t size, const std::function<void(void* out)>& job,
                         std::chrono::milliseconds limit, PendingChild& pending);

// In a child just forked: its own session, standard input and output on
// /dev/null and every descriptor of the parent closed but `keep_fd`, which
// it returns (moved above the standard three).
int detach_child(int keep_fd);

// True when a child left behind has ended (it is then reaped and forgotten);
// false while it is still stuck.
bool pending_child_ended(PendingChild& pending);

}  // namespace platform
