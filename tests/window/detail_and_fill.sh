# Sharper and wider frames in a real window on a 1920 x 1080 screen: --detail auto --aspect fill
# --fullscreen draws a 1376 x 760 frame that covers the screen edge to edge; a click on a
# creature there removes it, and the game's record replays headless at detail 1 to the same
# state; F9 steps the detail and F8 toggles fill, each changing the frame F12 saves, and
# without fill the frame shows between bars again.
MIRT=$1
MIRT_SCREEN=1920x1080x24
. "$(dirname "$0")/common.bash"
ensure_display "$@"
[ -f "$(dirname "$MIRT")/Summer/ColorMap.bmp" ] || fail "no default world next to $MIRT"
T=$TMPDIR_TEST
strip_caption() { sed 's/"Caption":"[^"]*",//' "$1"; }
count() { grep -o '"Button1Caption":"[0-9]*"' "$1"; }

command -v evilwm >/dev/null || fail "evilwm is missing (scripts/deps installs it)"
evilwm -fn fixed -bw 0 >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; rm -rf "$TMPDIR_TEST"' EXIT
sleep 0.5

# WIDTH HEIGHT of a PNG, from its header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{print $3 * 256 + $4, $7 * 256 + $8}'
}
# Black pixels on the grab's LEFT RIGHT TOP BOTTOM edges.
edges() {
  xwd -silent -id "$MIRT_WINDOW" >"$T/grab.xwd" || fail "cannot grab the window"
  "$GRAB_COMPARE" --edges "$T/grab.xwd" || fail "cannot read the grab"
}

REC=$T/game.txt
start_mirt --detail auto --aspect fill --fullscreen --screenshot-dir "$T" --record "$REC" \
  --state "$T/game.json"
expect_geometry "0 0 1920 1080"
wait_for_frames

# Idle, the world after t ticks is the same however the ticks were timed; from about tick 230
# on a creature stands in the frame. With the focus away the game stands still: a headless
# replay of the record so far says where the creatures are, and back in play clicks over the
# nearest one, taken through the frame's detail, width and fill, land within a tick or two of
# that. A creature may walk out from under them on a busy machine, so a replay judges each try.
sleep 12
freeze_mirt
trap 'kill $wm "$OTHER_PID" 2>/dev/null; rm -rf "$TMPDIR_TEST"' EXIT
[ "$(edges)" = "0 0 0 0" ] || fail "the filled frame leaves black at the edges: $(edges)"
shot=$(screenshot_key)
[ "$(png_size "$shot")" = "1376 760" ] || fail "auto and fill drew $(png_size "$shot"), not 1376 760"
cp "$T/grab.xwd" "$T/filled.xwd"

replay_so_far() { # FILE.json: the world the record so far ends in
  xdotool windowfocus --sync "$OTHER_WINDOW"
  sleep 0.5
  (cd "$(dirname "$MIRT")" && "$MIRT" --headless --replay "$REC" --state "$1" 2>/dev/null) ||
    fail "headless replay of the record so far failed"
}
find_target() { # the largest creature in the frame of still.json as "X Y SIZE", or nothing
  grep -o '{"Slot":[0-9]*,"Active":1,[^{}]*"Image":"UnitImage[1-4]"}' "$T/still.json" |
    sed -E 's/.*"ScreenX":(-?[0-9]+),"ScreenY":(-?[0-9]+),"ScreenSize":([0-9]+).*/\1 \2 \3/' |
    awk '$3 >= 10 && $1 > 20 && $1 < 620 && $2 > 20 && $2 < 360' | sort -k3 -n -r | head -n 1
}
# A busy machine ticks slower than the timer asks: play on until a creature shows.
for _ in $(seq 1 15); do
  replay_so_far "$T/still.json"
  [ -n "$(find_target)" ] && break
  xdotool windowfocus --sync "$MIRT_WINDOW"
  sleep 3
done
before=$(count "$T/still.json")
removed=false
for try in 1 2 3; do
  target=$(find_target)
  [ -n "$target" ] || fail "no creature in the frame to click on (try $try)"
  read -r x y size <<<"$target"
  xdotool windowfocus --sync "$MIRT_WINDOW"
  q=$((size / 4))
  for point in "$x $y" "$x $((y + q))" "$((x - q)) $y" "$((x + q)) $y" "$x $((y - q))"; do
    read -r fx fy <<<"$point"
    # Frame pixel (fx, fy) of the 640 x 380 frame: 2 pixels each way at detail 2, 48 side
    # columns, the 1376 x 760 frame shown 1956 x 1080 from 18 pixels left of the screen.
    read -r px py <<<"$(awk -v x="$fx" -v y="$fy" \
      'BEGIN { printf "%d %d\n", -18 + (48 + (x + 0.5) * 2) * 1956 / 1376, (y + 0.5) * 2 * 1080 / 760 }')"
    xdotool mousemove --window "$MIRT_WINDOW" "$px" "$py" click 1
  done
  replay_so_far "$T/still.json"
  if [ "$(count "$T/still.json")" != "$before" ]; then
    removed=true
    break
  fi
done
$removed || fail "no creature was removed by the clicks in three tries"

# F9 steps the detail (2 to 3, the width still following the screen), F8 turns fill off: the
# 1920 x 1140 frame is shrunk to the screen's height between bars at its sides.
shot=$(screenshot_key)
[ "$(png_size "$shot")" = "1376 760" ] || fail "the frame changed by itself: $(png_size "$shot")"
xdotool key --window "$MIRT_WINDOW" F9
shot=$(screenshot_key)
[ "$(png_size "$shot")" = "2064 1140" ] || fail "F9 drew $(png_size "$shot"), not 2064 1140"
[ "$(edges)" = "0 0 0 0" ] || fail "the filled detail-3 frame leaves black at the edges: $(edges)"
xdotool key --window "$MIRT_WINDOW" F8
shot=$(screenshot_key)
[ "$(png_size "$shot")" = "1920 1140" ] || fail "F8 drew $(png_size "$shot"), not 1920 1140"
read -r left right top bottom <<<"$(edges)"
[ "$left" -eq 1080 ] && [ "$right" -eq 1080 ] ||
  fail "without fill the frame shows no bars at its sides: $left $right $top $bottom"
xdotool key --window "$MIRT_WINDOW" F9
shot=$(screenshot_key)
[ "$(png_size "$shot")" = "2560 1520" ] || fail "F9 drew $(png_size "$shot"), not 2560 1520"
xdotool key --window "$MIRT_WINDOW" F9
shot=$(screenshot_key)
[ "$(png_size "$shot")" = "640 380" ] || fail "F9 after 4 drew $(png_size "$shot"), not 640 380"
xdotool key --window "$MIRT_WINDOW" F8
shot=$(screenshot_key)
[ "$(png_size "$shot")" = "688 380" ] || fail "F8 at detail 1 drew $(png_size "$shot"), not 688 380"

xdotool windowfocus --sync "$MIRT_WINDOW"
sleep 0.5
xdotool key --window "$MIRT_WINDOW" Escape
expect_exit 0
# The window's keys are not in the record; the game replays at detail 1 to the same world.
grep -qE "(down|up) (F8|F9|F12|119|120|123)$" "$REC" && fail "a window key is in the record"
[ "$(count "$T/game.json")" != "$before" ] || fail "the game ended with every creature"
(cd "$(dirname "$MIRT")" && "$MIRT" --headless --replay "$REC" --state "$T/replayed.json") ||
  fail "the headless replay failed"
diff <(strip_caption "$T/game.json") <(strip_caption "$T/replayed.json") >/dev/null ||
  fail "the headless replay at detail 1 picked otherwise than the filled detail-2 game"
echo "PASS"
