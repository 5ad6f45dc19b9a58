#!/usr/bin/env bash
# The Debian package: built by scripts/package, checked by lintian, desktop-file-validate,
# appstreamcli and man, unpacked into a scratch root and run from a folder without a world,
# with its worlds read-only, against the build folder's runs of the same worlds. On CI (a
# disposable machine, CI=true) it is also installed, run from / and removed without a trace.
#   tests/package/package.sh [BUILD_DIR]   (default build/release)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(realpath -m "${1:-$root/build/release}")
fail() { echo "FAIL: $*" >&2; exit 1; }
started=$(date +%s)
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

deb=$("$root/scripts/package" "$bin") || fail "scripts/package failed"
[ -f "$deb" ] || fail "scripts/package made no package"
version=$("$bin/mirt" --version | awk '{ print $2 }')
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
[ "$(basename "$deb")" = "mirt_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "the package is named $(basename "$deb")"

lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 ||
  fail "lintian: $(grep -v 'root privileges' "$work/lintian")"
dpkg -x "$deb" "$work/root" || fail "dpkg -x"
desktop-file-validate "$work"/root/usr/share/applications/*.desktop || fail "desktop entry"
appstreamcli validate --no-net "$work"/root/usr/share/metainfo/*.metainfo.xml >"$work/out" ||
  fail "AppStream metadata: $(cat "$work/out")"
for page in "$work"/root/usr/share/man/man1/mirt-assets.1.gz "$work"/root/usr/share/man/man6/mirt.6.gz; do
  [ -f "$page" ] || fail "no manual page $page"
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about $(basename "$page"): $warnings"
done
for size in 16 48 256; do
  [ -f "$work/root/usr/share/icons/hicolor/${size}x$size/apps/mirt.png" ] || fail "no $size icon"
done

# The unpacked program, run from a folder without a world, its worlds read-only, the user's
# folders in the scratch area.
mirt="$work/root/usr/games/mirt"
chmod -R a-w "$work/root/usr/share/games/mirt"
export XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data" HOME="$work/home"
mkdir -p "$work/empty" "$HOME"
. "$root/tests/state.bash"
run_pair() { # name, then the world argument of the package's run and that of the build's
  local name=$1 installed=$2 built=$3
  (cd "$work/empty" && "$mirt" --headless --ticks 300 $installed --screenshot "$work/$name.png" \
    --state "$work/$name.json" 2>"$work/$name.err") || fail "the unpacked mirt on $name: $(cat "$work/$name.err")"
  [ ! -s "$work/$name.err" ] || fail "the unpacked mirt on $name warns: $(cat "$work/$name.err")"
  (cd "$bin" && ./mirt --headless --ticks 300 $built --screenshot "$work/$name-build.png" \
    --state "$work/$name-build.json") || fail "the build folder's mirt on $name"
  cmp -s "$work/$name.png" "$work/$name-build.png" ||
    fail "the unpacked mirt's $name frame differs from the build folder's"
  diff <(strip_caption "$work/$name.json") <(strip_caption "$work/$name-build.json") >/dev/null ||
    fail "the unpacked mirt's $name state differs from the build folder's"
}
run_pair summer "" ""
run_pair alpine "--world alpine" "--world $bin/data/worlds/alpine"
[ -z "$(ls -A "$work/empty")" ] || fail "a run wrote into the current folder: $(ls "$work/empty")"
[ -z "$(find "$work/root" -name '*.bmpnc')" ] || fail "a run wrote a cache among the installed worlds"
caches=("$XDG_CACHE_HOME"/mirt/ColorMap-*.bmpnc)
[ "${#caches[@]}" -eq 2 ] && [ -f "${caches[0]}" ] ||
  fail "expected two blend caches in $XDG_CACHE_HOME/mirt, found: $(ls "$XDG_CACHE_HOME/mirt" 2>&1)"
# A second run reads them: neither file is replaced.
before=$(stat -c %i "${caches[@]}")
(cd "$work/empty" && "$mirt" --headless --ticks 0 && "$mirt" --headless --ticks 0 --world alpine) ||
  fail "second runs"
[ "$(stat -c %i "${caches[@]}")" = "$before" ] || fail "a second run wrote its cache again"
"$mirt" --list-worlds | grep -q "^alpine .*/usr/share/games/mirt/worlds/alpine$" ||
  fail "--list-worlds: $("$mirt" --list-worlds)"

if [ "${CI:-}" = "true" ]; then
  # Installed for real: runs from /, and leaves nothing behind when removed.
  dpkg -i "$deb" >"$work/out" 2>&1 || fail "dpkg -i: $(cat "$work/out")"
  dpkg -L mirt >"$work/files"
  (cd / && /usr/games/mirt --headless --ticks 10 --screenshot "$work/installed.png") ||
    fail "the installed mirt from /"
  [ -f "$work/installed.png" ] || fail "the installed mirt wrote no screenshot"
  dpkg -r mirt >"$work/out" 2>&1 || fail "dpkg -r: $(cat "$work/out")"
  # What stays is a folder that holds other files or belongs to another package (/usr/games).
  while read -r path; do
    [ -e "$path" ] || continue
    [ -d "$path" ] && { [ -n "$(ls -A "$path")" ] || dpkg-query -S "$path" >/dev/null 2>&1; } ||
      fail "dpkg -r left $path behind"
  done <"$work/files"
fi
echo "PASS (package test: $(($(date +%s) - started)) s)"
