// The run's one helper process for this host's own filesystem calls: the
// places the start touches (stat) and the drives (statvfs, with the check
// that the drive is still mounted where its letter was given) are asked of
// the same process, so that a run forks it once.
#pragma once

#include <sys/statvfs.h>

#include "platform/posix/deadline_helper.h"
#include "platform/posix/path_question.h"

namespace platform {

struct FsQuestion {
  enum class Kind : uint8_t { reach, measure };
  Kind kind = Kind::measure;
  PathQuestion place;
};

struct FsAnswer {
  int result = -1;  // 0: answered (for reach: whether or not it exists)
  struct statvfs stats {};
};

using FsHelper = DeadlineHelper<FsQuestion, FsAnswer>;

// The helper of this process, made at the first use (a process forked
// since gets one of its own).
FsHelper& host_filesystems();

}  // namespace platform
