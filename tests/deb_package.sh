#!/usr/bin/env bash
# `cpack -G DEB` makes a package whose dependencies come from the libraries
# the program links (dpkg-shlibdeps), each of them installed here, with the
# libraries the program loads itself (SDL2, libchafa) only recommended;
# unpacked into a scratch root, its kiv runs and lists the drives, and its
# files lie where Debian keeps them: a stripped program, the licence and the
# change log beside it. Where lintian is installed, it finds no error and no
# warning in the package.
set -u
build=${KIV_BUILD_DIR:?KIV_BUILD_DIR names the build tree}
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-query; do
  command -v "$tool" >/dev/null || { echo "no $tool"; exit 77; }
done
# The package is made from the release build; a sanitizer build is none.
grep -q '^KIV_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt" 2>/dev/null &&
  { echo "a sanitizer build is not packaged"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n 1)
[[ -f $deb ]] || { cat "$work/cpack.log"; echo "FAIL: no package was made"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ $depends == *libc6* ]] || fail "the dependencies were not taken from the linked libraries: '$depends'"
for library in libsdl2-2.0-0 libchafa0; do
  [[ $depends != *$library* ]] || fail "the package depends on $library, loaded only when needed: '$depends'"
  [[ $recommends == *$library* ]] || fail "the package does not recommend $library: '$recommends'"
done
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ $maintainer == *@* && $maintainer != *example.* ]] || fail "no address to reach: '$maintainer'"
# Every dependency (one of each set of alternatives) is installed here.
IFS=',' read -ra groups <<<"$depends"
for group in "${groups[@]}"; do
  found=""
  IFS='|' read -ra alternatives <<<"$group"
  for alternative in "${alternatives[@]}"; do
    name=$(awk '{print $1}' <<<"$alternative")
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" && found=1
  done
  [[ -n $found ]] || fail "dependency '$group' is not installed"
done

root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "the package does not unpack"
for file in usr/bin/kiv usr/share/man/man1/kiv.1.gz usr/share/bash-completion/completions/kiv \
  usr/share/zsh/vendor-completions/_kiv usr/share/kiv/machines/486dx.toml \
  usr/share/doc/kiv/copyright usr/share/doc/kiv/changelog.Debian.gz usr/share/doc/kiv/NOTICE \
  usr/share/doc/kiv/LICENSE; do
  [[ -e $root/$file ]] || fail "the package holds no $file"
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$root/usr/share/doc/kiv/copyright" || fail "the copyright file is not machine-readable"
if command -v readelf >/dev/null; then
  readelf -S "$root/usr/bin/kiv" | grep -qE '\.(debug_info|symtab)\b' && fail "usr/bin/kiv is not stripped"
  readelf -d "$root/usr/bin/kiv" | grep -q 'BIND_NOW' || fail "usr/bin/kiv is not linked with -z now"
  readelf -h "$root/usr/bin/kiv" | grep -q 'DYN' || fail "usr/bin/kiv is not position-independent"
fi
if command -v lintian >/dev/null; then
  # As root lintian runs its checks all the same; it only says so.
  # Its scratch files go where ours do, and go with them.
  TMPDIR=$work lintian --fail-on error,warning --allow-root "$deb" >"$work/lintian.txt" 2>&1 ||
    fail "lintian: $(cat "$work/lintian.txt")"
fi
version=$("$root/usr/bin/kiv" --version) || fail "kiv --version failed"
[[ $version == "kiv "* ]] || fail "kiv --version said '$version'"
"$root/usr/bin/kiv" --drives >"$work/drives.txt" 2>&1 || fail "kiv --drives failed: $(cat "$work/drives.txt")"
grep -q '^C: ' "$work/drives.txt" || fail "kiv --drives lists no drive C: $(cat "$work/drives.txt")"
exit $status
