// This host's memory as the memory probes see it: the total and the memory
// still to be had (both within the control group's limit, when one is set),
// and the program's own resident size. Each reader takes its file's path so
// that the tests can hand it a fixture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct MemInfo {
  uint64_t total_bytes = 0;      // MemTotal
  uint64_t available_bytes = 0;  // MemAvailable (MemFree on kernels without it)
};

// Read a meminfo file ("/proc/meminfo"); nothing when MemTotal is missing.
std::optional<MemInfo> read_meminfo(const std::string& path);

// A control group's memory limit and use, in bytes.
struct CgroupMemory {
  std::optional<uint64_t> limit;  // none: no limit
  uint64_t usage = 0;
};

// The memory limit of this process's control group. `proc_cgroup` is the
// process's cgroup file ("/proc/self/cgroup"), `cgroup_root` the cgroup
// mount ("/sys/fs/cgroup"). Both the unified hierarchy (memory.max,
// memory.current) and the older memory controller (memory.limit_in_bytes,
// memory.usage_in_bytes) are read; the group's own directory is tried first,
// then the root of the mount (inside a container the group is the root).
CgroupMemory read_cgroup_memory(const std::string& proc_cgroup, const std::string& cgroup_root);

// The resident size from a status file ("/proc/self/status", VmRSS), bytes.
std::optional<uint64_t> read_resident_bytes(const std::string& status_path);

// Total and available memory of the machine as this process may use them:
// the meminfo figures, cut to the control group's limit and what is left of it.
MemInfo usable_memory(const MemInfo& info, const CgroupMemory& cgroup);

}  // namespace platform
