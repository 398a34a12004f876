#include "platform/linux/mount_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "platform/linux/direct_calls.h"

namespace platform {
namespace {

bool parse_id(const std::string& text, uint32_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

bool is_octal(char c) { return c >= '0' && c <= '7'; }

// The whole file through plain reads: a file of /proc gives no size to go
// by, and the table of a host with many mounts runs to megabytes.
std::string read_whole(const std::string& path) {
  std::string text;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

}  // namespace

std::string unescape_mount_field(const std::string& field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && is_octal(field[i + 1]) &&
        is_octal(field[i + 2]) && is_octal(field[i + 3])) {
      int code = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
      out.push_back(static_cast<char>(code));
      i += 3;
    } else {
      out.push_back(field[i]);
    }
  }
  return out;
}

// A line reads: id parent major:minor root mount-point options [optional
// fields...] - fs-type source super-options
bool parse_mount_line(const std::string& line, MountEntry& entry) {
  std::vector<std::string> fields;
  const char* blanks = " \t\n\v\f\r";
  for (size_t at = line.find_first_not_of(blanks); at != std::string::npos;) {
    size_t end = line.find_first_of(blanks, at);
    fields.push_back(line.substr(at, end - at));
    at = end == std::string::npos ? end : line.find_first_not_of(blanks, end);
  }

  size_t dash = 0;
  for (size_t i = 6; i < fields.size(); ++i) {
    if (fields[i] == "-") {
      dash = i;
      break;
    }
  }
  if (dash == 0 || dash + 2 >= fields.size()) return false;
  if (!parse_id(fields[0], entry.id) || !parse_id(fields[1], entry.parent_id)) return false;
  if (fields[2].find(':') == std::string::npos) return false;

  entry.device = fields[2];
  entry.root = unescape_mount_field(fields[3]);
  entry.mount_point = unescape_mount_field(fields[4]);
  entry.fs_type = unescape_mount_field(fields[dash + 1]);
  entry.source = unescape_mount_field(fields[dash + 2]);
  return !entry.mount_point.empty() && entry.mount_point[0] == '/';
}

std::vector<MountEntry> read_mount_table(const std::string& path) {
  std::vector<MountEntry> table;
  const std::string text = read_whole(path);
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    MountEntry entry;
    if (parse_mount_line(text.substr(at, end - at), entry)) table.push_back(std::move(entry));
    at = end + 1;
  }
  return table;
}

bool mount_still_at(const char* path, uint32_t mount_id) {
#ifdef STATX_MNT_ID
  struct statx info {};
  if (mount_id == 0) return true;
  // Not following a last link: a mount point is no link, and what is
  // mounted there is what counts. A direct call: the helper that asks may
  // share the memory of its owner.
  long result =
      direct_call(SYS_statx, AT_FDCWD, word(path), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, word(&info));
  if (result == -ENOSYS) return true;  // before Linux 4.11: cannot tell
  if (result != 0) return false;
  if (!(info.stx_mask & STATX_MNT_ID)) return true;
  return info.stx_mnt_id == mount_id;
#else
  (void)path;
  (void)mount_id;
  return true;
#endif
}

}  // namespace platform
