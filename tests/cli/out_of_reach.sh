# Files and folders the user may not read, and things where a folder should be: a blend cache of
# mode 000 costs one warning and is written afresh (beside the colour map and in the cache
# folder), and --world on a folder out of reach, on a file or on a link loop says the real cause.
# Run as a user bound by file modes: nobody when the tests run as root.
MIRT=$1
. "$(dirname "$0")/common.bash"
home=$(cd "$(dirname "$MIRT")" && pwd)
[ -f "$home/Summer/ColorMap.bmp" ] || fail "no default world next to $MIRT"
if [ "$(id -u)" -eq 0 ]; then
  as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
  give() { chown -R 65534:65534 "$@"; }
else
  as_user() { "$@"; }
  give() { :; }
fi
chmod 755 "$work"
copy_world() { mkdir -p "$1/Summer" && cp "$home"/Summer/*.bmp "$1/Summer/" && cp "$home/CursorCross.cur" "$1/"; }
export XDG_CACHE_HOME="$work/cache" XDG_STATE_HOME="$work/state" HOME="$work/home"
mkdir -p "$work/cache" "$work/home" "$work/run"
give "$work/cache" "$work/home" "$work/run"
cd "$work/run" || fail "no folder to run from"

# A first start writes the cache a start of mode-000 cache must write again.
copy_world "$work/mine"
"$MIRT" --headless --world "$work/mine" --ticks 0 --screenshot "$work/first.png" || fail "first start"
cp "$work/mine/Summer/ColorMap.bmpnc" "$work/good.bmpnc"
give "$work/mine"

# The world's own cache, then one in the cache folder (the world's folder is not the user's).
copy_world "$work/theirs"
as_user "$MIRT" --headless --world "$work/theirs" --ticks 0 ||
  fail "a start of a world in a folder the user cannot write"
theirs=$(ls "$work/cache/mirt"/ColorMap-*.bmpnc) || fail "no cache in the cache folder"
worlds=("$work/mine" "$work/theirs")
caches=("$work/mine/Summer/ColorMap.bmpnc" "$theirs")
for i in 0 1; do
  cache=${caches[$i]}
  chmod 000 "$cache"
  rm -f shot.png
  as_user "$MIRT" --headless --world "${worlds[$i]}" --ticks 0 --screenshot shot.png >"$work/out" 2>"$work/err" ||
    fail "a start with the unreadable $cache failed: $(cat "$work/err")"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "not one warning for the unreadable $cache: $(cat "$work/err")"
  grep -qF "$cache: blend cache cannot be read" "$work/err" || fail "the warning: $(cat "$work/err")"
  cmp -s "$work/first.png" shot.png || fail "the frame with the unreadable $cache differs"
  as_user cmp -s "$cache" "$work/good.bmpnc" || fail "$cache was not written afresh"
done

# --world on what cannot be run says why.
copy_world "$work/locked"
chmod 700 "$work/locked"
[ "$(id -u)" -eq 0 ] || chmod 000 "$work/locked"
touch afile
ln -s loop loop
expect_failure() { # status, then a text the one line of error must hold, then the command
  expect_status "$1" "${@:3}"
  grep -qF -- "$2" "$work/err" || fail "'${*:3}' does not say '$2': $(cat "$work/err")"
}
expect_failure 1 "$work/locked: cannot read the world (Summer/ColorMap.bmp: Permission denied)" \
  as_user "$MIRT" --headless --world "$work/locked"
expect_failure 1 "--world afile: is a file, not a folder" as_user "$MIRT" --headless --world afile
expect_failure 1 "./afile: is a file, not a folder" as_user "$MIRT" --headless --world ./afile
expect_failure 1 "--world loop: Too many levels of symbolic links" \
  as_user "$MIRT" --headless --world loop
expect_failure 1 "./loop: Too many levels of symbolic links" as_user "$MIRT" --headless --world ./loop
expect_failure 1 "$work/nothing: no such folder" as_user "$MIRT" --headless --world "$work/nothing"
chmod 755 "$work/locked"
echo PASS
