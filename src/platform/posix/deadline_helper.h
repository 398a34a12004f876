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
#include <utility>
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

  // Fork the helper now, so that it is ready by the time it is asked.
  void start() { helper_.start(); }

  // The answer for `place`, or nothing when it did not come within `limit`
  // (or an earlier question there is still stuck).
  std::optional<Answer> ask(const std::string& place, const Question& question,
                            std::chrono::milliseconds limit) {
    return ask_in_turn({{place, question}}, limit)[0];
  }

  // The answers to questions for several places, asked all at once and
  // answered in turn, each within `limit` from the one before. A place
  // past it keeps the helper stuck there and the rest go to a new one; a
  // place still stuck from before is not asked.
  std::vector<std::optional<Answer>> ask_in_turn(
      const std::vector<std::pair<std::string, Question>>& questions,
      std::chrono::milliseconds limit) {
    std::vector<std::optional<Answer>> answers(questions.size());
    std::vector<size_t> waiting;
    for (size_t i = 0; i < questions.size(); ++i)
      if (!stuck_.stuck(questions[i].first)) waiting.push_back(i);
    while (!waiting.empty()) {
      std::vector<Question> asked;
      for (size_t i : waiting) asked.push_back(questions[i].second);
      std::vector<Slot> given(asked.size());
      ForkedOutcome outcome = ForkedOutcome::answered;
      PendingChild left_behind;
      size_t got = helper_.ask_in_turn(asked.data(), given.data(), asked.size(), limit, outcome,
                                       left_behind);
      for (size_t k = 0; k < got; ++k) answers[waiting[k]] = given[k].answer;
      if (got == waiting.size()) break;
      // The one not answered gets nothing; those after it are asked again.
      if (outcome == ForkedOutcome::late) stuck_.leave(questions[waiting[got]].first, left_behind);
      waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(got) + 1);
    }
    return answers;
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

  HelperProcess helper_;
  StuckPlaces stuck_;
};

}  // namespace platform
