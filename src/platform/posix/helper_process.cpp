#include "platform/posix/helper_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/direct_calls.h"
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

// What a helper sharing its owner's memory is given, in bytes of its own;
// the question's and the answer's buffers follow.
struct DirectServing {
  int socket;
  size_t question_size, answer_size;
  HelperProcess::DirectAnswerer answerer;
};

constexpr size_t aligned(size_t size) { return (size + 15) / 16 * 16; }

// As serve(), in a helper sharing its owner's memory: direct calls only.
void serve_directly(unsigned char* own) {
  const DirectServing given = *reinterpret_cast<const DirectServing*>(own);
  unsigned char* question = own + aligned(sizeof given);
  unsigned char* answer = question + aligned(given.question_size);
  const long question_size = static_cast<long>(given.question_size);
  const long answer_size = static_cast<long>(given.answer_size);
  for (;;) {
    long n = direct_call(SYS_recvfrom, given.socket, word(question), question_size, 0, 0, 0);
    if (n == -EINTR) continue;
    if (n != question_size) return;
    given.answerer(question, answer);
    while ((n = direct_call(SYS_sendto, given.socket, word(answer), answer_size, MSG_NOSIGNAL, 0,
                            0)) == -EINTR) {
    }
    if (n != answer_size) return;
  }
}

}  // namespace

HelperProcess::HelperProcess(size_t question_size, size_t answer_size, Answerer answerer)
    : question_size_(question_size),
      answer_size_(answer_size),
      answerer_(std::move(answerer)),
      question_buffer_(question_size),
      answer_buffer_(answer_size) {}

HelperProcess::HelperProcess(size_t question_size, size_t answer_size, DirectAnswerer answerer)
    : HelperProcess(question_size, answer_size, Answerer(answerer)) {
  direct_answerer_ = answerer;
}

// The helper ends on its own once its socket closes; it is reaped here when
// it already has, and otherwise left to end (the program is usually ending
// itself), so that nobody waits for it.
HelperProcess::~HelperProcess() {
  if (socket_ >= 0) ::close(socket_);
  if (pid_ > 0) ::waitpid(pid_, nullptr, WNOHANG);
  let_go(sharing_);
}

pid_t HelperProcess::fork_helper(int socket) {
  pid_t child = ::fork();
  if (child == 0)
    serve(socket, question_buffer_.data(), question_size_, answer_buffer_.data(), answer_size_,
          answerer_);
  return child;
}

pid_t HelperProcess::start_sharing_helper(int socket) {
  const DirectServing given{socket, question_size_, answer_size_, direct_answerer_};
  sharing_ = start_sharing_child(aligned(sizeof given) + aligned(question_size_) + answer_size_,
                                 &given, sizeof given, socket, serve_directly);
  return sharing_.pid;
}

bool HelperProcess::start() {
  if (socket_ >= 0) return true;
  // Whole messages each way: a question or an answer is never split.
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
  // Where the system refuses a child that shares memory, a copy will do.
  pid_t child = direct_answerer_ && can_share_memory() ? start_sharing_helper(ends[1]) : -1;
  if (child < 0) child = fork_helper(ends[1]);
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

// A helper that has gone, or answers out of turn, is ended here and reaped
// when it already has; nothing waits for it.
void HelperProcess::end() {
  if (socket_ >= 0) ::close(socket_);
  if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, WNOHANG);
  }
  let_go(sharing_);
  sharing_ = {};
  socket_ = -1;
  pid_ = -1;
}

int HelperProcess::send_question(const void* question) {
  for (;;) {
    ssize_t n = ::send(socket_, question, question_size_, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n == static_cast<ssize_t>(question_size_)) return 1;
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
  }
}

// Stuck: left behind with its socket closed, so that it ends (and can be
// reaped) once its call returns rather than answering anyone.
void HelperProcess::leave_behind(PendingChild& left_behind) {
  ::close(socket_);
  left_behind = {pid_, -1};
  let_go(sharing_);
  sharing_ = {};
  socket_ = -1;
  pid_ = -1;
}

ForkedOutcome HelperProcess::ask(const void* question, void* answer,
                                 std::chrono::milliseconds limit, PendingChild& left_behind) {
  ForkedOutcome outcome = ForkedOutcome::answered;
  ask_in_turn(question, answer, 1, limit, outcome, left_behind);
  return outcome;
}

size_t HelperProcess::ask_in_turn(const void* questions, void* answers, size_t count,
                                  std::chrono::milliseconds limit, ForkedOutcome& outcome,
                                  PendingChild& left_behind) {
  const auto* question = static_cast<const unsigned char*>(questions);
  auto* answer = static_cast<unsigned char*>(answers);
  const uint64_t limit_ns = static_cast<uint64_t>(limit.count()) * 1'000'000;
  outcome = ForkedOutcome::answered;
  if (count == 0) return 0;
  // A helper that has ended meanwhile refuses the first question: it is
  // replaced once.
  size_t sent = 0;
  for (int attempt = 0; attempt < 2 && sent == 0; ++attempt) {
    if (socket_ < 0 && !start()) break;
    if (send_question(question) > 0)
      sent = 1;
    else
      end();
  }
  if (sent == 0) {
    outcome = ForkedOutcome::failed;
    return 0;
  }

  size_t got = 0;
  uint64_t deadline_ns = monotonic_ns() + limit_ns;
  while (got < count) {
    // The rest of the questions as the socket takes them.
    int more = 1;
    while (sent < count && (more = send_question(question + sent * question_size_)) > 0) ++sent;
    if (more < 0) break;
    uint64_t now = monotonic_ns();
    pollfd reply{socket_, static_cast<short>(POLLIN | (sent < count ? POLLOUT : 0)), 0};
    int ready = 0;
    if (now < deadline_ns) {
      ready = ::poll(&reply, 1, static_cast<int>((deadline_ns - now + 999'999) / 1'000'000));
      if (ready < 0 && errno == EINTR) continue;
    }
    if (ready <= 0) {
      leave_behind(left_behind);
      outcome = ForkedOutcome::late;
      return got;
    }
    if (reply.revents & POLLIN) {
      ssize_t n = ::recv(socket_, answer + got * answer_size_, answer_size_, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n != static_cast<ssize_t>(answer_size_)) break;
      ++got;
      deadline_ns = monotonic_ns() + limit_ns;  // the next one's time starts now
    } else if (!(reply.revents & POLLOUT)) {
      break;  // the helper hung up
    }
  }
  if (got == count) return got;
  end();  // it ended without answering
  outcome = ForkedOutcome::failed;
  return got;
}

}  // namespace platform
