// Questions into the filesystem for places that may never answer, asked of
// one helper process (helper_process.h) and each waited for only so long:
// a place whose question missed the limit keeps its stuck helper and gives
// up at once until that helper has ended (stuck_places.h); the other places
// go on with a new helper.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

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
  DeadlineHelper(std::chrono::milliseconds limit, std::function<Answer(const Question&)> answer)
      : limit_(limit),
        helper_(sizeof(Question), sizeof(Answer), [answer](const void* question, void* out) {
          *static_cast<Answer*>(out) = answer(*static_cast<const Question*>(question));
        }) {}

  // The answer for `place`, or nothing when it did not come within the
  // limit (or an earlier question there is still stuck).
  std::optional<Answer> ask(const std::string& place, const Question& question) {
    if (stuck_.stuck(place)) return std::nullopt;
    Answer answer{};
    PendingChild left_behind;
    auto outcome = helper_.ask(&question, &answer, limit_, left_behind);
    if (outcome == ForkedOutcome::late) stuck_.leave(place, left_behind);
    if (outcome != ForkedOutcome::answered) return std::nullopt;
    return answer;
  }

  // True while the helper stuck at `place` is still running.
  bool stuck(const std::string& place) const { return stuck_.stuck(place); }
  // Helper processes started so far.
  unsigned started() const { return helper_.started(); }

 private:
  std::chrono::milliseconds limit_;
  HelperProcess helper_;
  StuckPlaces stuck_;
};

}  // namespace platform
