// The Windows home's working directory, keyword file folder and stat(),
// the last run on a worker thread that is abandoned when it does not
// come back in time (thread_deadline.h).
#include "harness/start_paths.h"

#include <sys/stat.h>
#include <windows.h>

#include "platform/windows/thread_deadline.h"
#include "platform/windows/wide_text.h"

namespace harness {

std::string working_directory() {
  wchar_t buffer[MAX_PATH * 4];
  DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(std::size(buffer)), buffer);
  return n && n < std::size(buffer) ? platform::utf8_text(std::wstring(buffer, n)) : ".";
}

// The keyword file's folder besides the program's own: %APPDATA%\kiv.
std::string configuration_directory() {
  wchar_t buffer[MAX_PATH * 4];
  DWORD n = GetEnvironmentVariableW(L"APPDATA", buffer, static_cast<DWORD>(std::size(buffer)));
  if (!n || n >= std::size(buffer)) return "";
  return platform::utf8_text(std::wstring(buffer, n)) + "\\kiv";
}

std::string unanswering_place(const std::vector<StartPlace>& places,
                              std::chrono::milliseconds limit) {
  platform::ThreadDeadline<bool> call(limit);
  for (const StartPlace& place : places) {
    if (place.path.empty()) continue;
    std::wstring path = platform::wide_text(place.path);
    auto answered = call.run(place.path, [path] {
      struct _stat64 info {};
      ::_wstat64(path.c_str(), &info);  // missing or not: it answered
      return true;
    });
    if (!answered) return unanswered_line(place, limit);
  }
  return "";
}

}  // namespace harness
