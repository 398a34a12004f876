// One helper process answering filesystem questions in turn: every
// question of a run from the same process, a question that never comes
// back left behind with its helper while a new one answers the next, and a
// helper that has ended replaced; each for a forked helper and for one
// that shares its owner's memory.
#include "platform/posix/helper_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <set>
#include <thread>

#include "platform/linux/direct_calls.h"
#include "platform/linux/host_filesystems.h"
#include "platform/linux/sharing_child.h"
#include "support.h"

namespace platform {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

struct Answer {
  int twice = 0;
  pid_t by = 0;
};

enum class Kind { forked, sharing };

// The gate of the helper that shares this process's memory: it sees the
// store the moment it is made.
std::atomic<bool> shared_gate_open{false};

// The sharing helper's answer, with direct calls only: twice the question
// and who answered; question 7 waits for the gate.
void double_directly(const void* question, void* out) {
  int value = *static_cast<const int*>(question);
  while (value == 7 && !shared_gate_open.load()) {
    timespec pause{0, 5'000'000};
    direct_call(SYS_nanosleep, word(&pause), 0);
  }
  *static_cast<Answer*>(out) = {2 * value, static_cast<pid_t>(direct_call(SYS_getpid))};
}

// A helper that answers twice the question and who answered, of either
// kind; question 7 waits until release().
struct Doubling {
  explicit Doubling(Kind kind) : helper(make(kind, gate)) { shared_gate_open = false; }
  ~Doubling() { release(); }
  void release() {
    gate.release();
    shared_gate_open = true;
  }

  static std::unique_ptr<HelperProcess> make(Kind kind, const test_support::ForkGate& gate) {
    if (kind == Kind::sharing)
      return std::make_unique<HelperProcess>(sizeof(int), sizeof(Answer), &double_directly);
    return std::make_unique<HelperProcess>(sizeof(int), sizeof(Answer),
                                           [gate](const void* question, void* out) {
                                             int value = *static_cast<const int*>(question);
                                             if (value == 7) gate.pass();
                                             *static_cast<Answer*>(out) = {2 * value, getpid()};
                                           });
  }

  test_support::ForkGate gate;
  std::unique_ptr<HelperProcess> helper;
};

std::optional<Answer> ask(HelperProcess& helper, int question, milliseconds limit,
                          PendingChild& left_behind) {
  Answer answer;
  if (helper.ask(&question, &answer, limit, left_behind) != ForkedOutcome::answered)
    return std::nullopt;
  return answer;
}

// A doubling helper that has answered its first question (1).
struct Answering {
  explicit Answering(Kind kind) : doubling(kind) {}
  Doubling doubling;
  HelperProcess& helper = *doubling.helper;
  PendingChild left_behind;
  Answer first = ask(helper, 1, milliseconds(5000), left_behind).value_or(Answer{});
};

// True once the helper left behind has ended (within 5 s).
bool ends(PendingChild& left_behind) {
  for (int i = 0; i < 500; ++i) {
    if (pending_child_ended(left_behind)) return true;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return false;
}

class HelperProcessTest : public ::testing::TestWithParam<Kind> {
 protected:
  // Where no child may share memory (sanitizer builds) the helper is forked
  // and would never see the gate open in its own copy.
  void SetUp() override {
    if (GetParam() == Kind::sharing && !can_share_memory())
      GTEST_SKIP() << "no child can share this process's memory here";
  }
};

TEST_P(HelperProcessTest, OneProcessAnswersEveryQuestionInTurn) {
  Doubling doubling(GetParam());
  HelperProcess& helper = *doubling.helper;
  PendingChild none;
  std::set<pid_t> answered_by;
  for (int question : {1, 2, 3, 40, 500}) {
    auto answer = ask(helper, question, milliseconds(5000), none);
    ASSERT_TRUE(answer) << question;
    EXPECT_EQ(answer->twice, 2 * question);
    answered_by.insert(answer->by);
  }
  EXPECT_EQ(answered_by.size(), 1u);
  EXPECT_NE(*answered_by.begin(), getpid());
  EXPECT_EQ(helper.started(), 1u);
}

TEST_P(HelperProcessTest, AQuestionPastItsLimitLeavesTheHelperBehind) {
  Answering a(GetParam());
  ASSERT_NE(a.first.by, 0);
  auto start = steady_clock::now();
  EXPECT_FALSE(ask(a.helper, 7, milliseconds(200), a.left_behind));
  auto waited = steady_clock::now() - start;
  EXPECT_GE(waited, milliseconds(190));
  EXPECT_LT(waited, milliseconds(2000));
  EXPECT_EQ(a.left_behind.pid, a.first.by);
  EXPECT_FALSE(pending_child_ended(a.left_behind));

  // The next question goes to a new helper at once.
  PendingChild none;
  auto next = ask(a.helper, 3, milliseconds(5000), none);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->twice, 6);
  EXPECT_NE(next->by, a.first.by);
  EXPECT_EQ(a.helper.started(), 2u);

  // Once its call returns, the one left behind ends instead of answering.
  a.doubling.release();
  EXPECT_TRUE(ends(a.left_behind));
}

// Questions asked at once are answered in turn, each within the limit from
// the one before: the answers before a stuck one arrive, the stuck one
// leaves the helper behind after one limit.
TEST_P(HelperProcessTest, QuestionsAskedAtOnceAreAnsweredInTurn) {
  Doubling doubling(GetParam());
  HelperProcess& helper = *doubling.helper;
  const int questions[] = {1, 2, 7, 3};
  Answer answers[4];
  ForkedOutcome outcome = ForkedOutcome::answered;
  PendingChild left_behind;
  auto start = steady_clock::now();
  size_t got = helper.ask_in_turn(questions, answers, 4, milliseconds(200), outcome, left_behind);
  auto waited = steady_clock::now() - start;
  ASSERT_EQ(got, 2u);
  EXPECT_EQ(answers[0].twice, 2);
  EXPECT_EQ(answers[1].twice, 4);
  EXPECT_EQ(outcome, ForkedOutcome::late);
  EXPECT_EQ(left_behind.pid, answers[0].by);
  EXPECT_GE(waited, milliseconds(190));
  EXPECT_LT(waited, milliseconds(2000));
  doubling.release();

  got = helper.ask_in_turn(questions + 3, answers, 1, milliseconds(5000), outcome, left_behind);
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(outcome, ForkedOutcome::answered);
  EXPECT_EQ(answers[0].twice, 6);
  EXPECT_TRUE(ends(left_behind));
}

TEST_P(HelperProcessTest, AHelperThatHasEndedIsReplaced) {
  Answering a(GetParam());
  ASSERT_NE(a.first.by, 0);
  kill(a.first.by, SIGKILL);
  siginfo_t info{};
  waitid(P_PID, static_cast<id_t>(a.first.by), &info, WEXITED | WNOWAIT);  // it is gone
  auto next = ask(a.helper, 2, milliseconds(5000), a.left_behind);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->twice, 4);
  EXPECT_NE(next->by, a.first.by);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, HelperProcessTest,
                         ::testing::Values(Kind::forked, Kind::sharing),
                         [](const ::testing::TestParamInfo<Kind>& kind) {
                           return kind.param == Kind::forked ? "Forked" : "SharingMemory";
                         });

// The host's helper shares this process's memory and thread data where it
// can: its calls that fail (a place that is not there) leave errno as the
// owner set it.
TEST(HostFilesystems, AFailedCallInTheHelperLeavesTheOwnersErrnoAlone) {
  for (auto kind : {FsQuestion::Kind::reach, FsQuestion::Kind::measure}) {
    FsQuestion question;
    question.kind = kind;
    ASSERT_TRUE(question.place.set("/no/such/place"));
    errno = 12345;
    auto answer = host_filesystems().ask("/no/such/place", question, milliseconds(5000));
    EXPECT_EQ(errno, 12345);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result, kind == FsQuestion::Kind::reach ? 0 : -1);
  }
}

}  // namespace
}  // namespace platform
