#include "platform/posix/helper_process.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/monotonic.h"

namespace platform {
namespace {

// Answer each question as it comes; end when the owner closes its end (or
// has gone). Only async-signal-safe calls: the parent may have threads.
[[noreturn]] void serve(int socket, unsigned char* question, size_t question_size,
                        unsigned char* answer, size_t answer_size,
                        const HelperProcess::Answerer& answerer) {
  socket = detach_child(socket);
  for (;;) {
    ssize_t n = ::recv(socket, question, question_size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n != static_cast<ssize_t>(question_size)) ::_exit(0);
    answerer(question, answer);
    while ((n = ::send(socket, answer, answer_size, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    if (n != static_cast<ssize_t>(answer_size)) ::_exit(0);
  }
}

}  // namespace

HelperProcess::HelperProcess(size_t question_size, size_t answer_size, Answerer answerer)
    : question_size_(question_size),
      answer_size_(answer_size),
      answerer_(std::move(answerer)),
      question_buffer_(question_size),
      answer_buffer_(answer_size) {}

// The helper ends on its own once its socket closes; it is reaped here when
// it already has, and otherwise left to end (the program is usually ending
// itself), so that nobody waits for it.
HelperProcess::~HelperProcess() {
  if (socket_ >= 0) ::close(socket_);
  if (pid_ > 0) ::waitpid(pid_, nullptr, WNOHANG);
}

bool HelperProcess::start() {
  // Whole messages each way: a question or an answer is never split.
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
  pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    serve(ends[1], question_buffer_.data(), question_size_, answer_buffer_.data(), answer_size_,
          answerer_);
  }
  ::close(ends[1]);
  if (child < 0) {
    ::close(ends[0]);
    return false;
  }
  pid_ = child;
  socket_ = ends[0];
  ++started_;
  return true;
}

// An idle helper ends as soon as its socket closes: waiting for it is short.
void HelperProcess::end() {
  if (socket_ >= 0) ::close(socket_);
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  socket_ = -1;
  pid_ = -1;
}

bool HelperProcess::send_question(const void* question) {
  ssize_t n;
  while ((n = ::send(socket_, question, question_size_, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
  }
  return n == static_cast<ssize_t>(question_size_);
}

ForkedOutcome HelperProcess::ask(const void* question, void* answer,
                                 std::chrono::milliseconds limit, PendingChild& left_behind) {
  const uint64_t deadline_ns = monotonic_ns() + static_cast<uint64_t>(limit.count()) * 1'000'000;
  // A helper that has ended meanwhile is replaced once.
  bool sent = false;
  for (int attempt = 0; attempt < 2 && !sent; ++attempt) {
    if (socket_ < 0 && !start()) return ForkedOutcome::failed;
    sent = send_question(question);
    if (!sent) end();
  }
  if (!sent) return ForkedOutcome::failed;

  for (;;) {
    uint64_t now = monotonic_ns();
    int ready = 0;
    if (now < deadline_ns) {
      pollfd reply{socket_, POLLIN, 0};
      ready = ::poll(&reply, 1, static_cast<int>((deadline_ns - now + 999'999) / 1'000'000));
      if (ready < 0 && errno == EINTR) continue;
    }
    if (ready <= 0) {
      // Stuck: left behind with its socket closed, so that it ends (and can
      // be reaped) once the call returns rather than answering anyone.
      ::close(socket_);
      left_behind = {pid_, -1};
      socket_ = -1;
      pid_ = -1;
      return ForkedOutcome::late;
    }
    ssize_t n = ::recv(socket_, answer, answer_size_, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n == static_cast<ssize_t>(answer_size_)) return ForkedOutcome::answered;
    end();  // it ended without an answer
    return ForkedOutcome::failed;
  }
}

}  // namespace platform
