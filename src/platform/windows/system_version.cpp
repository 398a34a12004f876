#include "platform/windows/system_version.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

#include <algorithm>

namespace platform {
namespace {

using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);
using WineGetVersionCall = const char*(CDECL*)();

// A call of ntdll by name, as the type it has (nullptr when it is not there).
template <class Call>
Call ntdll_call(const char* name) {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  FARPROC found = ntdll ? GetProcAddress(ntdll, name) : nullptr;
  return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(found));
}

OSVERSIONINFOW rtl_version() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  auto call = ntdll_call<RtlGetVersionCall>("RtlGetVersion");
  if (call) call(&info);
  return info;
}

uint8_t to_byte(DWORD value) { return static_cast<uint8_t>(std::min<DWORD>(value, 255)); }

}  // namespace

pc::DosVersion windows_version() {
  OSVERSIONINFOW info = rtl_version();
  return {to_byte(info.dwMajorVersion), to_byte(info.dwMinorVersion)};
}

std::string windows_system_name() {
  // Wine answers a call of its own that Windows does not have.
  auto wine = ntdll_call<WineGetVersionCall>("wine_get_version");
  if (wine) {
    const char* version = wine();
    return std::string("Wine ") + (version ? version : "");
  }
  OSVERSIONINFOW info = rtl_version();
  return "Windows " + std::to_string(info.dwMajorVersion) + "." +
         std::to_string(info.dwMinorVersion);
}

uint64_t process_working_set() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.WorkingSetSize;
}

}  // namespace platform
