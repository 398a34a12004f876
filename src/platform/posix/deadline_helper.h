// Questions into the filesystem for places that may never answer, asked of
// one helper process (helper_process.h) and each waited for only so long:
// a place whose question missed the limit keeps its stuck helper and gives
// up at once until that helper has ended (stuck_places.h); the other places
// go on with a new helper.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/posix/helper_process.h"
#include "platform/posix/stuck_places.h"

namespace platform {

template <class Question, class Answer>
class DeadlineHelper {
  // Both cross a socket as bytes.
  static_assert(std::is_trivially_copyable_v<Question>);
  static_assert(std::is_trivially_copyable_v<Answer>);

 public:
  // `answer` runs in the helper, so it may block for ever.
  explicit DeadlineHelper(std::function<Answer(const Question&)> answer)
      : helper_(sizeof(Question), sizeof(Answer), [answer](const void* question, void* out) {
          *static_cast<Answer*>(out) = answer(*static_cast<const Question*>(question));
        }) {}
  // `answer` runs in the helper and makes direct system calls only
  // (HelperProcess::DirectAnswerer), reading a Question and filling an Answer.
  explicit DeadlineHelper(HelperProcess::DirectAnswerer answer)
      : helper_(sizeof(Question), sizeof(Answer), answer) {}

  // Start the helper now, so that it is ready by the time it is asked.
  void start() { helper_.start(); }

  // The answer for `place`, or nothing when it did not come within `limit`
  // (or an earlier question there is still stuck).
  std::optional<Answer> ask(const std::string& place, const Question& question,
                            std::chrono::milliseconds limit) {
    return ask_in_turn(&place, &question, 1, limit)[0];
  }

  // The answers to questions for several places (`questions[i]` for
  // `places[i]`), asked all at once and answered in turn, each within
  // `limit` from the one before. A place past it keeps the helper stuck
  // there and the rest go to a new one; a place still stuck from before is
  // not asked.
  std::vector<std::optional<Answer>> ask_in_turn(const std::vector<std::string>& places,
                                                 const std::vector<Question>& questions,
                                                 std::chrono::milliseconds limit) {
    return ask_in_turn(places.data(), questions.data(), questions.size(), limit);
  }

  // True while the helper stuck at `place` is still running.
  bool stuck(const std::string& place) const { return stuck_.stuck(place); }
  // Helper processes started so far.
  unsigned started() const { return helper_.started(); }

 private:
  // An answer in a plain array (as no std::vector<bool> would be).
  struct Slot {
    Answer answer;
  };
  static_assert(sizeof(Slot) == sizeof(Answer));

  std::vector<std::optional<Answer>> ask_in_turn(const std::string* places,
                                                 const Question* questions, size_t count,
                                                 std::chrono::milliseconds limit) {
    std::vector<std::optional<Answer>> answers(count);
    std::vector<size_t> waiting;
    for (size_t i = 0; i < count; ++i)
      if (!stuck_.stuck(places[i])) waiting.push_back(i);
    // A question is a page or more: they are sent from where they are
    // while all are waiting, and copied only to leave some out.
    std::vector<Question> asked;
    while (!waiting.empty()) {
      const Question* sent = questions;
      if (waiting.size() != count) {
        asked.clear();
        for (size_t i : waiting) asked.push_back(questions[i]);
        sent = asked.data();
      }
      std::vector<Slot> given(waiting.size());
      ForkedOutcome outcome = ForkedOutcome::answered;
      PendingChild left_behind;
      size_t got =
          helper_.ask_in_turn(sent, given.data(), waiting.size(), limit, outcome, left_behind);
      for (size_t k = 0; k < got; ++k) answers[waiting[k]] = given[k].answer;
      if (got == waiting.size()) break;
      // The one not answered gets nothing; those after it are asked again.
      if (outcome == ForkedOutcome::late) stuck_.leave(places[waiting[got]], left_behind);
      waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(got) + 1);
    }
    return answers;
  }

  HelperProcess helper_;
  StuckPlaces stuck_;
};

}  // namespace platform
