// System calls made straight into the kernel, without the C library: the
// failure comes back as -errno and errno itself is never written. A child
// that shares its parent's memory (sharing_child.h) also shares the thread
// data of the thread that started it, errno among them, and makes its calls
// this way so that the parent never sees it change.
#pragma once

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

// True where direct_call() reaches the kernel itself; elsewhere it goes
// through syscall(), which writes errno.
#if defined(__x86_64__)
inline constexpr bool kDirectCalls = true;
#else
inline constexpr bool kDirectCalls = false;
#endif

// Call `number` with up to six arguments; the result, or -errno.
inline long direct_call(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0,
                        long f = 0) {
#if defined(__x86_64__)
  long result;
  register long r10 __asm__("r10") = d;
  register long r8 __asm__("r8") = e;
  register long r9 __asm__("r9") = f;
  __asm__ volatile("syscall"
                   : "=a"(result)
                   : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8), "r"(r9)
                   : "rcx", "r11", "memory");
  return result;
#else
  long result = ::syscall(number, a, b, c, d, e, f);
  return result == -1 ? -errno : result;
#endif
}

// An argument as the kernel takes it.
template <class T>
long word(T* pointer) {
  return reinterpret_cast<long>(pointer);
}

}  // namespace platform
