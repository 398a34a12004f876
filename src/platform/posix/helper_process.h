// One child process that answers questions into the filesystem one at a
// time, over a socket, for as long as its owner lives: a drive pass asks it
// everything instead of forking a child for each call. A question that is
// not answered within its limit leaves the helper behind, stuck in the
// kernel where no signal reaches it, as a single forked call would be; the
// next question starts a new one.
//
// A helper whose answers take only direct system calls (direct_calls.h)
// shares its owner's memory where it can (sharing_child.h) and starts far
// sooner than a forked copy; any other is forked.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/linux/sharing_child.h"
#include "platform/posix/forked_call.h"

namespace platform {

class HelperProcess {
 public:
  // Runs in the helper: reads the question's bytes, fills the answer's.
  using Answerer = std::function<void(const void* question, void* answer)>;
  // Likewise, with direct system calls only: no allocation, no errno, no
  // other state of the C library's (it may share its owner's memory).
  using DirectAnswerer = void (*)(const void* question, void* answer);

  HelperProcess(size_t question_size, size_t answer_size, Answerer answerer);
  HelperProcess(size_t question_size, size_t answer_size, DirectAnswerer answerer);
  // The helper reads the end of its socket and ends.
  ~HelperProcess();
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  // Ask `question`, starting the helper first when there is none. On
  // `answered` the answer's bytes are at `answer`; on `late` the helper
  // missed `limit` and is handed over in `left_behind` (its pid; the socket
  // is closed, so that it ends once its call returns); on `failed` there was
  // no helper to be had or it ended without answering.
  ForkedOutcome ask(const void* question, void* answer, std::chrono::milliseconds limit,
                    PendingChild& left_behind);
  // Ask `count` questions at once, laid out one after another at
  // `questions`; the helper answers them in turn into `answers`. Each answer
  // is waited for at most `limit` from the one before. The number answered;
  // when it falls short, `outcome` says why the next one was not, as for
  // ask() (the helper left behind was working on that one).
  size_t ask_in_turn(const void* questions, void* answers, size_t count,
                     std::chrono::milliseconds limit, ForkedOutcome& outcome,
                     PendingChild& left_behind);
  // How many helpers have been started (for counting what a pass costs).
  unsigned started() const { return started_; }
  // Start the helper now (false when none can be had); it is also started at
  // the first question.
  bool start();

 private:
  void end();
  // 1: sent; 0: the socket is full for now; -1: the helper has gone.
  int send_question(const void* question);
  void leave_behind(PendingChild& left_behind);
  pid_t fork_helper(int socket);
  pid_t start_sharing_helper(int socket);

  size_t question_size_, answer_size_;
  Answerer answerer_;
  DirectAnswerer direct_answerer_ = nullptr;
  SharingChild sharing_;  // the helper when it shares this process's memory
  // The helper's own buffers, made before it is forked: it allocates nothing.
  std::vector<unsigned char> question_buffer_, answer_buffer_;
  pid_t pid_ = -1;
  int socket_ = -1;
  unsigned started_ = 0;
};

}  // namespace platform
