#!/usr/bin/env bash
# `cpack -G DEB` makes a package whose dependencies come from the libraries
# the program links (dpkg-shlibdeps), each of them installed here; unpacked
# into a scratch root, its kiv runs and lists the drives, and its files lie
# where Debian keeps them.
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
[[ $depends == *libc6* ]] || fail "the dependencies were not taken from the linked libraries: '$depends'"
[[ $depends == *libsdl2-2.0-0* ]] || fail "the package does not depend on SDL2 for its window: '$depends'"
[[ $depends == *libchafa0* ]] || fail "the package does not depend on libchafa for its terminal display: '$depends'"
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
  usr/share/zsh/vendor-completions/_kiv usr/share/kiv/machines/486dx.toml; do
  [[ -e $root/$file ]] || fail "the package holds no $file"
done
version=$("$root/usr/bin/kiv" --version) || fail "kiv --version failed"
[[ $version == "kiv "* ]] || fail "kiv --version said '$version'"
"$root/usr/bin/kiv" --drives >"$work/drives.txt" 2>&1 || fail "kiv --drives failed: $(cat "$work/drives.txt")"
grep -q '^C: ' "$work/drives.txt" || fail "kiv --drives lists no drive C: $(cat "$work/drives.txt")"
exit $status
