# --scale on a 1920 x 1080 screen: the window, the frame on it pixel for pixel, F12 files.
MIRT=$1
MIRT_SCREEN=1920x1080x24
. "$(dirname "$0")/common.bash"
ensure_display "$@"

shots="$TMPDIR_TEST/shots"
mkdir -p "$shots"
# Ignored, SIGXFSZ lets a write past the file size limit set below fail instead of ending mirt.
trap '' XFSZ
start_mirt --scale 2 --screenshot-dir "$shots"
expect_geometry "0 0 1280 960"
wait_for_frames

# With the frame standing still, the screen shows F12's picture twice as large.
freeze_mirt
xwd -silent -id "$MIRT_WINDOW" >"$TMPDIR_TEST/grab.xwd" || fail "cannot grab the window"
first=$(screenshot_key)
case "$first" in "$shots"/mirt-[0-9]*-[0-9]*.png) ;; *) fail "F12 printed '$first'" ;; esac
[ -f "$first" ] || fail "F12 wrote no file at $first"
"$GRAB_COMPARE" "$TMPDIR_TEST/grab.xwd" "$first" 2 0 0 || fail "the screen does not show the frame at scale 2"

# Two more at once: new names, never the old file, the same frame.
second=$(screenshot_key)
third=$(screenshot_key)
[ "$(ls "$shots" | wc -l)" = 3 ] || fail "three F12 presses left $(ls "$shots")"
[ "$first" != "$second" ] && [ "$second" != "$third" ] || fail "F12 reused a name"
cmp -s "$first" "$second" && cmp -s "$first" "$third" || fail "F12 files of one frame differ"

# A folder that cannot be written: one warning, and the game goes on.
rm -rf "$shots"
[ -z "$(screenshot_key)" ] || fail "F12 reported a file in a missing folder"
grep -q "cannot save a screenshot there" "$TMPDIR_TEST/mirt.err" || fail "no warning: $(cat "$TMPDIR_TEST/mirt.err")"
kill -0 "$MIRT_PID" 2>/dev/null || fail "mirt ended after a failed screenshot"

# A full disk, made by a file size limit: a warning naming the file, no path, no file left.
mkdir "$shots"
prlimit --pid "$MIRT_PID" --fsize=4096 || fail "cannot limit mirt's file size"
[ -z "$(screenshot_key)" ] || fail "F12 reported a file it could not write"
grep -q "$shots/mirt-.*\.png: cannot write: File too large" "$TMPDIR_TEST/mirt.err" ||
  fail "no warning naming the file: $(cat "$TMPDIR_TEST/mirt.err")"
[ -z "$(ls -A "$shots")" ] || fail "F12 left $(ls -A "$shots") in a full folder"
kill -0 "$MIRT_PID" 2>/dev/null || fail "mirt ended after a screenshot on a full disk"
xdotool key --window "$MIRT_WINDOW" Escape
expect_exit 0
kill "$OTHER_PID"

# auto takes the largest scale whose window fits 1920 x 1080: 2.
start_mirt --scale auto
expect_geometry "0 0 1280 960"
xdotool key --window "$MIRT_WINDOW" Escape
expect_exit 0
echo "PASS"
