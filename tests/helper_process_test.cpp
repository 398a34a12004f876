// One helper process answering filesystem questions in turn: every
// question of a run from the same process, a question that never comes
// back left behind with its helper while a new one answers the next, and a
// helper that has ended replaced.
#include "platform/posix/helper_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

#include "support.h"

namespace platform {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

struct Answer {
  int twice = 0;
  pid_t by = 0;
};

// Answers twice the question and who answered; question 7 waits at the gate.
HelperProcess doubling_helper(const test_support::ForkGate& gate) {
  return HelperProcess(sizeof(int), sizeof(Answer), [gate](const void* question, void* out) {
    int value = *static_cast<const int*>(question);
    if (value == 7) gate.pass();
    *static_cast<Answer*>(out) = {2 * value, getpid()};
  });
}

std::optional<Answer> ask(HelperProcess& helper, int question, milliseconds limit,
                          PendingChild& left_behind) {
  Answer answer;
  if (helper.ask(&question, &answer, limit, left_behind) != ForkedOutcome::answered)
    return std::nullopt;
  return answer;
}

// A doubling helper that has answered its first question (1).
struct Answering {
  test_support::ForkGate gate;
  HelperProcess helper = doubling_helper(gate);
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

TEST(HelperProcess, OneProcessAnswersEveryQuestionInTurn) {
  test_support::ForkGate gate;
  HelperProcess helper = doubling_helper(gate);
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

TEST(HelperProcess, AQuestionPastItsLimitLeavesTheHelperBehind) {
  Answering a;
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
  a.gate.release();
  EXPECT_TRUE(ends(a.left_behind));
}

// Questions asked at once are answered in turn, each within the limit from
// the one before: the answers before a stuck one arrive, the stuck one
// leaves the helper behind after one limit.
TEST(HelperProcess, QuestionsAskedAtOnceAreAnsweredInTurn) {
  test_support::ForkGate gate;
  HelperProcess helper = doubling_helper(gate);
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
  gate.release();

  got = helper.ask_in_turn(questions + 3, answers, 1, milliseconds(5000), outcome, left_behind);
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(outcome, ForkedOutcome::answered);
  EXPECT_EQ(answers[0].twice, 6);
  EXPECT_TRUE(ends(left_behind));
}

TEST(HelperProcess, AHelperThatHasEndedIsReplaced) {
  Answering a;
  ASSERT_NE(a.first.by, 0);
  kill(a.first.by, SIGKILL);
  siginfo_t info{};
  waitid(P_PID, static_cast<id_t>(a.first.by), &info, WEXITED | WNOWAIT);  // it is gone
  auto next = ask(a.helper, 2, milliseconds(5000), a.left_behind);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->twice, 4);
  EXPECT_NE(next->by, a.first.by);
}

}  // namespace
}  // namespace platform
