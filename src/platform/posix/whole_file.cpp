#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// Write through `write` and push every byte out; the stream stays open.
bool write_and_flush(std::FILE* file, const std::function<bool(std::FILE*)>& write, int& error) {
  errno = 0;
  bool ok = write(file) && std::fflush(file) == 0 && !std::ferror(file);
  if (!ok) error = errno ? errno : EIO;
  return ok;
}

}  // namespace

bool write_whole_file(const std::string& path, const std::function<bool(std::FILE*)>& write,
                      std::string& why) {
  int error = 0;
  if (path == "-") {
    if (write_and_flush(stdout, write, error)) return true;
    why = std::strerror(error);
    return false;
  }

  // A link to a file is followed: the file it names is replaced, the link kept.
  std::string place = path;
  struct stat link {};
  char real[PATH_MAX];
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && ::realpath(path.c_str(), real))
    place = real;
  struct stat info {};
  const bool exists = ::stat(place.c_str(), &info) == 0;
  std::string target = place;
  if (!exists || S_ISREG(info.st_mode))
    target = directory_of_file(place) + "/." + place.substr(place.rfind('/') + 1) + ".kiv-" +
             std::to_string(::getpid());
  // A new file gets the usual permissions; one replaced keeps its own.
  mode_t mode = exists && S_ISREG(info.st_mode) ? (info.st_mode & 07777) : 0666;
  int flags = target == place ? O_WRONLY | O_TRUNC : O_WRONLY | O_CREAT | O_EXCL;
  int fd = ::open(target.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0 && errno == EEXIST) {  // left by a run that died: ours by name
    ::unlink(target.c_str());
    fd = ::open(target.c_str(), flags | O_CLOEXEC, mode);
  }
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  if (target != place && exists) ::fchmod(fd, mode);  // past the umask, as it was
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    why = std::strerror(errno);
    ::close(fd);
    if (target != place) ::unlink(target.c_str());
    return false;
  }
  bool ok = write_and_flush(file, write, error);
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = errno ? errno : EIO;
  }
  if (ok && target != place && ::rename(target.c_str(), place.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    if (target != place) ::unlink(target.c_str());
    why = std::strerror(error);
  }
  return ok;
}

std::string directory_of_file(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string why_file_cannot_be_made(const std::string& path) {
  if (path == "-") return "";
  std::string directory = directory_of_file(path);
  struct stat info {};
  if (::stat(directory.c_str(), &info) != 0)
    return errno == ENOENT ? "no directory " + directory : directory + ": " + std::strerror(errno);
  if (!S_ISDIR(info.st_mode)) return directory + " is not a directory";
  return "";
}

}  // namespace platform
