// Output files on Windows: the bytes go to a new file beside the target,
// which MoveFileExW puts in its place only once all are written; the old
// file stays when anything fails. Both / and \ separate folders.
#include "platform/whole_file.h"

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/windows/wide_text.h"

namespace platform {
namespace {

// Write through `write` and push every byte out; the stream stays open.
bool write_and_flush(std::FILE* file, const std::function<bool(std::FILE*)>& write,
                     std::string& why) {
  errno = 0;
  if (write(file) && std::fflush(file) == 0 && !std::ferror(file)) return true;
  why = std::strerror(errno ? errno : EIO);
  return false;
}

// The system's own words for its last error, without the line end.
std::string system_error_text(DWORD error) {
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = n ? std::wstring(text, n) : L"error " + std::to_wstring(error);
  LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.'))
    wide.pop_back();
  return utf8_text(wide);
}

size_t last_separator(const std::string& path) { return path.find_last_of("/\\"); }

}  // namespace

bool write_whole_file(const std::string& path, const std::function<bool(std::FILE*)>& write,
                      std::string& why) {
  if (path == "-") {
    // Bytes as they are: no line ends turned into CR LF on the way.
    std::fflush(stdout);
    int mode = _setmode(_fileno(stdout), _O_BINARY);
    bool ok = write_and_flush(stdout, write, why);
    if (mode != -1) _setmode(_fileno(stdout), mode);
    return ok;
  }

  const std::wstring place = wide_text(path);
  // A device (NUL, a port) is written in place; a file or a new name
  // through a file beside it.
  struct _stat64 info {};
  const bool exists = ::_wstat64(place.c_str(), &info) == 0;
  std::wstring target = place;
  if (!exists || (info.st_mode & _S_IFMT) == _S_IFREG) {
    size_t slash = last_separator(path);
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    target = wide_text(folder + "." + name + ".kiv-" + std::to_string(_getpid()));
  }
  const bool beside = target != place;
  int flags = _O_WRONLY | _O_BINARY | _O_NOINHERIT | (beside ? _O_CREAT | _O_EXCL : _O_TRUNC);
  int fd = ::_wopen(target.c_str(), flags, _S_IREAD | _S_IWRITE);
  if (fd < 0 && errno == EEXIST) {  // left by a run that died: ours by name
    DeleteFileW(target.c_str());
    fd = ::_wopen(target.c_str(), flags, _S_IREAD | _S_IWRITE);
  }
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  std::FILE* file = ::_fdopen(fd, "wb");
  if (!file) {
    why = std::strerror(errno);
    ::_close(fd);
    if (beside) DeleteFileW(target.c_str());
    return false;
  }
  bool ok = write_and_flush(file, write, why);
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    why = std::strerror(errno ? errno : EIO);
  }
  if (ok && beside && !MoveFileExW(target.c_str(), place.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    ok = false;
    why = system_error_text(GetLastError());
  }
  if (!ok && beside) DeleteFileW(target.c_str());
  return ok;
}

std::string directory_of_file(const std::string& path) {
  size_t slash = last_separator(path);
  bool drive = path.size() >= 2 && path[1] == ':';
  if (slash == std::string::npos) return drive ? path.substr(0, 2) : ".";
  // A root keeps its separator: \ and C:\ are folders, C: is not the root.
  if (slash == 0 || (drive && slash == 2)) return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

std::string why_file_cannot_be_made(const std::string& path) {
  if (path == "-") return "";
  std::string directory = directory_of_file(path);
  struct _stat64 info {};
  if (::_wstat64(wide_text(directory).c_str(), &info) != 0)
    return errno == ENOENT ? "no directory " + directory : directory + ": " + std::strerror(errno);
  if ((info.st_mode & _S_IFMT) != _S_IFDIR) return directory + " is not a directory";
  return "";
}

}  // namespace platform
