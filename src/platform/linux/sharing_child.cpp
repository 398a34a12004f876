#include "platform/linux/sharing_child.h"

#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "platform/linux/direct_calls.h"

namespace platform {
namespace {

constexpr size_t kStackBytes = 64 * 1024;

// Set above the child's stack, in its own mapping; its bytes follow.
struct alignas(16) Header {
  pid_t tid = 0;  // the child's; cleared by the kernel once it has ended
  int keep_fd = -1;
  void (*body)(unsigned char* own) = nullptr;
  void* mapping = nullptr;
  size_t mapped = 0;
};

size_t page_size() {
  static const size_t size = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

// Mappings of children let go while still running.
std::mutex let_go_lock;
std::vector<Header*> still_running;

void unmap(Header* header) { ::munmap(header->mapping, header->mapped); }

// Give back the mappings whose child has ended since.
void give_back_ended() {
  std::lock_guard<std::mutex> hold(let_go_lock);
  std::erase_if(still_running, [](Header* header) {
    if (__atomic_load_n(&header->tid, __ATOMIC_ACQUIRE) != 0) return false;
    unmap(header);
    return true;
  });
}

// The child: direct calls only.
int run(void* start) {
  auto* header = static_cast<Header*>(start);
  direct_call(SYS_setsid);  // no part of the terminal's job: the shell need not wait for it
  // Whoever waits for the end of the parent's output must not wait for it.
  if (header->keep_fd > 0) direct_call(SYS_close_range, 0, header->keep_fd - 1, 0);
  direct_call(SYS_close_range, header->keep_fd + 1, ~0U, 0);
  header->body(reinterpret_cast<unsigned char*>(header + 1));
  return 0;
}

}  // namespace

bool can_share_memory() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return false;
#else
  return kDirectCalls;
#endif
}

SharingChild start_sharing_child(size_t own_size, const void* setup, size_t setup_size, int keep_fd,
                                 void (*body)(unsigned char* own)) {
  give_back_ended();
  const size_t page = page_size();
  // A page that nobody may touch below the stack: running over it ends the
  // child instead of writing into whatever is mapped beneath.
  const size_t mapped = page + kStackBytes + (sizeof(Header) + own_size + page - 1) / page * page;
  void* mapping =
      ::mmap(nullptr, mapped, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapping == MAP_FAILED) return {};
  auto* bytes = static_cast<unsigned char*>(mapping);
  if (::mprotect(bytes + page, mapped - page, PROT_READ | PROT_WRITE) != 0) {
    ::munmap(mapping, mapped);
    return {};
  }
  auto* header = new (bytes + page + kStackBytes) Header;
  header->keep_fd = keep_fd;
  header->body = body;
  header->mapping = mapping;
  header->mapped = mapped;
  auto* own = reinterpret_cast<unsigned char*>(header + 1);
  std::memcpy(own, setup, setup_size);

  // Blocked in the child for good: a handler of the parent's must never run
  // on its stack and with its thread data.
  sigset_t all, before;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  pid_t pid = ::clone(run, header, CLONE_VM | CLONE_PARENT_SETTID | CLONE_CHILD_CLEARTID | SIGCHLD,
                      header, &header->tid, nullptr, &header->tid);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (pid < 0) {
    ::munmap(mapping, mapped);
    return {};
  }
  return {pid, own};
}

void let_go(const SharingChild& child) {
  if (!child.own) return;
  auto* header = reinterpret_cast<Header*>(child.own) - 1;
  {
    std::lock_guard<std::mutex> hold(let_go_lock);
    still_running.push_back(header);
  }
  give_back_ended();
}

}  // namespace platform
