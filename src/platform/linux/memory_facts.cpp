#include "platform/linux/memory_facts.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform {
namespace {

// The first number of a "Key:   123 kB" line, in bytes; a count too large
// for 64 bits of bytes is held at the largest.
std::optional<uint64_t> kb_field(const std::string& line, const std::string& key) {
  if (line.compare(0, key.size(), key) != 0) return std::nullopt;
  size_t start = line.find_first_not_of(" \t", key.size());
  if (start == std::string::npos) return std::nullopt;
  const char* end = line.data() + line.size();
  uint64_t kb = 0;
  auto [ptr, ec] = std::from_chars(line.data() + start, end, kb);
  if (ec == std::errc::result_out_of_range) return UINT64_MAX;
  if (ec != std::errc() || (ptr != end && *ptr != ' ')) return std::nullopt;
  return kb > UINT64_MAX / 1024 ? UINT64_MAX : kb * 1024;
}

// A cgroup value file: a number of bytes, or "max" for no limit.
std::optional<uint64_t> read_number_file(const std::string& path, bool& unlimited) {
  std::ifstream in(path);
  std::string text;
  if (!(in >> text)) return std::nullopt;
  unlimited = text == "max";
  if (unlimited) return std::nullopt;
  uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// The older memory controller writes "no limit" as a huge page-rounded number.
constexpr uint64_t kNoLimitAbove = uint64_t{1} << 60;

struct GroupPaths {
  std::vector<std::string> dirs;  // to try, in order
  bool unified = false;
};

// Find the memory group's directories from the process's cgroup file:
// "0::/path" (unified) or "N:memory:/path" (older controller).
std::optional<GroupPaths> group_dirs(const std::string& proc_cgroup, const std::string& root) {
  std::ifstream in(proc_cgroup);
  std::optional<GroupPaths> unified, controller;
  for (std::string line; std::getline(in, line);) {
    size_t first = line.find(':');
    size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    std::string controllers = line.substr(first + 1, second - first - 1);
    std::string group = line.substr(second + 1);
    if (group == "/") group.clear();
    if (line.compare(0, first, "0") == 0 && controllers.empty()) {
      unified = GroupPaths{{root + group, root}, true};
    } else {
      std::stringstream list(controllers);
      for (std::string name; std::getline(list, name, ',');)
        if (name == "memory") controller = GroupPaths{{root + "/memory" + group, root + "/memory"}};
    }
  }
  // The older controller, when mounted, is the one that limits memory.
  return controller ? controller : unified;
}

}  // namespace

std::optional<MemInfo> read_meminfo(const std::string& path) {
  std::ifstream in(path);
  std::optional<uint64_t> total, available, free;
  for (std::string line; std::getline(in, line);) {
    if (auto v = kb_field(line, "MemTotal:")) total = v;
    if (auto v = kb_field(line, "MemAvailable:")) available = v;
    if (auto v = kb_field(line, "MemFree:")) free = v;
  }
  if (!total) return std::nullopt;
  return MemInfo{*total, available ? *available : free.value_or(0)};
}

CgroupMemory read_cgroup_memory(const std::string& proc_cgroup, const std::string& cgroup_root) {
  CgroupMemory memory;
  auto paths = group_dirs(proc_cgroup, cgroup_root);
  if (!paths) return memory;
  const char* limit_name = paths->unified ? "/memory.max" : "/memory.limit_in_bytes";
  const char* usage_name = paths->unified ? "/memory.current" : "/memory.usage_in_bytes";
  for (const std::string& dir : paths->dirs) {
    bool unlimited = false;
    auto limit = read_number_file(dir + limit_name, unlimited);
    if (!limit && !unlimited) continue;  // no such file here: try the next place
    if (limit && *limit < kNoLimitAbove) memory.limit = limit;
    bool ignored = false;
    memory.usage = read_number_file(dir + usage_name, ignored).value_or(0);
    break;
  }
  return memory;
}

std::optional<uint64_t> read_resident_bytes(const std::string& status_path) {
  std::ifstream in(status_path);
  for (std::string line; std::getline(in, line);)
    if (auto v = kb_field(line, "VmRSS:")) return v;
  return std::nullopt;
}

MemInfo usable_memory(const MemInfo& info, const CgroupMemory& cgroup) {
  MemInfo usable = info;
  if (cgroup.limit) {
    usable.total_bytes = std::min(usable.total_bytes, *cgroup.limit);
    uint64_t left = *cgroup.limit > cgroup.usage ? *cgroup.limit - cgroup.usage : 0;
    usable.available_bytes = std::min(usable.available_bytes, left);
  }
  usable.available_bytes = std::min(usable.available_bytes, usable.total_bytes);
  return usable;
}

}  // namespace platform
