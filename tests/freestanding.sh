#!/usr/bin/env bash
# The program's own code and the drawing library must build for a machine
# without a hosted C++ library: no heap, no exceptions, no RTTI, no stdio.
# Their object files may only reference each other, the platform's services
# and a few freestanding helpers the compiler emits.
set -euo pipefail

# Hosted symbols: operator new/delete, the exception and RTTI runtime, stdio,
# the C heap, and anything from namespace std that is not inline.
# The sanitizer build's own runtime hooks (__asan_*, __ubsan_*) are allowed.
forbidden='(_Znw|_Zna|_Zdl|_Zda|__cxa_|_Unwind_|__gxx_personality|_ZTI|_ZTS|typeinfo|printf|^puts$|^fopen|^fgets|^fputs|^malloc$|^calloc$|^realloc$|^free$|^_ZSt|^_ZNSt|__throw_|std::)'
failed=0
for lib in "${KIV_CORE_LIB:?}" "${KIV_DRAWING_LIB:?}"; do
  [[ -f "$lib" ]] || { echo "no library at $lib"; exit 1; }
  undefined() { nm -u "$@" --format=posix "$lib" 2>/dev/null | awk '{print $1}' | sort -u |
    grep -vE '^__(asan|ubsan|sanitizer|lsan)_' || true; }
  bad=$(undefined -C | grep -E "$forbidden" || true)
  # nm -C demangles; check the raw names as well.
  raw=$(undefined | grep -E "$forbidden" || true)
  if [[ -n "$bad$raw" ]]; then
    echo "hosted symbols referenced by $(basename "$lib"):"
    printf '%s\n' $bad $raw | sort -u
    failed=1
  fi
done
((failed == 0)) && echo "core and drawing objects reference no hosted symbols"
exit "$failed"
