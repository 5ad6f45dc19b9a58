# An installed mirt (the program copied into a scratch prefix, as cmake --install lays it out):
# the default world from a folder without one, --world NAME among the user's and the installed
# worlds, the blend cache in XDG_CACHE_HOME, mirt-assets writing into the user's worlds, and
# one line with status 1 for an unknown name or an installation without its data.
MIRT=$1
. "$(dirname "$0")/common.bash"
home=$(cd "$(dirname "$MIRT")" && pwd)
assets="$home/tools/mirt-assets"
[ -f "$home/Summer/ColorMap.bmp" ] && [ -f "$home/data/worlds/alpine/Summer/ColorMap.bmp" ] ||
  fail "no default or alpine world in $home"
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" HOME="$work/home"
mkdir -p "$HOME" "$work/empty"
copy_world() { mkdir -p "$2/Summer" && cp "$1"/Summer/*.bmp "$2/Summer/" && cp "$1/CursorCross.cur" "$2/"; }
install_at() { # prefix, bin folder, data folder below the prefix
  mkdir -p "$1/$2" && cp "$MIRT" "$1/$2/mirt" && cp "$assets" "$1/$2/mirt-assets"
  copy_world "$home" "$1/$3/worlds/summer" && copy_world "$home/data/worlds/alpine" "$1/$3/worlds/alpine"
}
install_at "$work/usr" bin share/mirt
install_at "$work/debian" games share/games/mirt
shot() { # name, then the arguments of a 0-tick run from the folder without a world
  local name=$1; shift
  (cd "$work/empty" && "$@" --headless --ticks 0 --screenshot "$work/$name.png") || fail "run $name: $*"
}
(cd "$home" && "$MIRT" --headless --ticks 0 --screenshot "$work/summer.png") || fail "build folder run"
"$MIRT" --headless --ticks 0 --world "$home/data/worlds/alpine" --screenshot "$work/alpine.png" ||
  fail "build alpine run"
same() { cmp -s "$work/$1.png" "$work/$2.png" || fail "$1 is not the $2 world's frame"; }

# The default world and a named one, in both layouts; the caches, one per colour map, go to
# the cache folder and never among the installed worlds.
for layout in usr/bin debian/games; do
  shot default "$work/$layout/mirt" && same default summer
  shot named "$work/$layout/mirt" --world alpine && same named alpine
done
[ "$(ls "$XDG_CACHE_HOME/mirt" | grep -c '^ColorMap-[0-9a-f]\{16\}\.bmpnc$')" = 2 ] ||
  fail "expected two caches in $XDG_CACHE_HOME/mirt: $(ls -A "$XDG_CACHE_HOME/mirt")"
[ -z "$(find "$work/usr" "$work/debian" -name '*.bmpnc')" ] || fail "a cache among installed worlds"
[ -z "$(ls -A "$work/empty")" ] || fail "a run wrote into the current folder"

# A folder of that name here wins over the installed world; ./NAME is always the folder.
copy_world "$home" "$work/empty/alpine"
shot here "$work/usr/bin/mirt" --world alpine && same here summer
rm -rf "$work/empty/alpine"

# mirt-assets, installed, writes into the user's worlds, where --world finds it and where it
# hides the installed world of that name.
(cd "$work/empty" && "$work/usr/bin/mirt-assets" >"$work/out") || fail "installed mirt-assets"
grep -q "mirt --world summer" "$work/out" || fail "mirt-assets does not say where: $(cat "$work/out")"
[ -f "$XDG_DATA_HOME/mirt/worlds/summer/Summer/ColorMap.bmp" ] || fail "no user world written"
[ -z "$(ls -A "$work/empty")" ] || fail "mirt-assets wrote into the current folder"
rm "$XDG_DATA_HOME/mirt/worlds/summer/Summer/Sky.bmp" # not a world any more: not listed
"$assets" --name alpine >/dev/null || fail "mirt-assets --name"
"$work/usr/bin/mirt" --list-worlds >"$work/list" || fail "--list-worlds"
diff - "$work/list" <<LIST || fail "--list-worlds lists otherwise"
alpine       $XDG_DATA_HOME/mirt/worlds/alpine
alpine       $work/usr/share/mirt/worlds/alpine  (hidden by the user world above)
summer       $work/usr/share/mirt/worlds/summer
LIST
shot user "$work/usr/bin/mirt" --world alpine && same user summer

expect_failure() { # a text the one line of error must hold, then the command
  local text=$1; shift
  (cd "$work/empty" && "$@" --headless --ticks 0 >"$work/out" 2>"$work/err")
  local status=$?
  [ "$status" -eq 1 ] || fail "'$*' gave status $status, expected 1"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "'$*' did not write one line: $(cat "$work/err")"
  grep -qF -- "$text" "$work/err" || fail "'$*' does not say '$text': $(cat "$work/err")"
}
expect_failure "--world nowhere: no such folder here, nor a world of that name (known: alpine, summer;" \
  "$work/usr/bin/mirt" --world nowhere
expect_failure "nowhere/: no such folder" "$work/usr/bin/mirt" --world nowhere/
rm -rf "$work/usr/share"
expect_failure "$work/usr/share/mirt/worlds/summer: the installed default world is missing" \
  "$work/usr/bin/mirt"
echo PASS
