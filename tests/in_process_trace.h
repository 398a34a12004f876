// The trace of the calls a test makes in its own process: the PC services
// and graphics calls reach a simulated PC set up by use_sim_machine, and
// their trace lines are read back as events ("int 11 -> ax=0001").
#pragma once

#include <string>
#include <vector>

#include "platform/trace.h"
#include "support.h"

namespace test_support {

class in_process_trace {
 public:
  in_process_trace() : path_(temp_dir() + "/trace.txt") {
    platform::trace().close();
    platform::trace().open(path_);
  }
  ~in_process_trace() { platform::trace().close(); }
  in_process_trace(const in_process_trace&) = delete;
  in_process_trace& operator=(const in_process_trace&) = delete;

  // The events written so far whose text starts with `prefix`.
  std::vector<std::string> events(const std::string& prefix = "") const {
    platform::trace().flush();
    RunResult run;
    std::string text = read_file(path_);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      run.trace.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return run.events(prefix);
  }

 private:
  std::string path_;
};

}  // namespace test_support
