# A game played in a real window with --record and --state (the focus lost and regained, a
# click on a creature while the world stands still, held keys, a turn, a field-of-view key) is
# replayed headless and in a window: both end in the same state as the game, but the caption.
#
# Nothing here depends on how many ticks pass between two xdotool commands: the record says
# what happened, and the test only waits for its lines to appear.
MIRT=$1
. "$(dirname "$0")/common.bash"
ensure_display "$@"
[ -f "$(dirname "$MIRT")/Summer/ColorMap.bmp" ] || fail "no default world next to $MIRT"

T=$TMPDIR_TEST
REC=$T/r.txt
record_lines() { wc -l <"$REC"; }
# Waits until a line matching the pattern appears in the record after its first $1 lines.
wait_record() {
  local after=$1 pattern=$2
  for _ in $(seq 1 300); do
    tail -n +"$((after + 1))" "$REC" | grep -Eq "$pattern" && return 0
    sleep 0.1
  done
  fail "the record never showed '$pattern' after line $after: $(tail -n 4 "$REC")"
}
hold() { # KEY SECONDS
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}

# Another window to give the focus to, away from mirt's frame.
xlogo -geometry 100x100+800+600 2>/dev/null &
XLOGO_PID=$!
trap 'kill "$XLOGO_PID" 2>/dev/null; rm -rf "$TMPDIR_TEST"' EXIT
XLOGO_WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --class xlogo | head -n 1)
[ -n "$XLOGO_WINDOW" ] || fail "no second window to take the focus"

start_mirt --record "$REC" --state "$T/a.json" --screenshot "$T/a.png"
GAME_PID=$MIRT_PID
GAME_WINDOW=$MIRT_WINDOW
wait_record 0 "^0 activate$"
for _ in $(seq 1 100); do
  case "$(window_name)" in *" ms per frame") break ;; esac
  sleep 0.1
done

# Find a creature to click on. Without keys the world after t ticks is the same however the
# ticks were timed (focus changes touch only the held keys), and from about tick 230 on one
# creature stands in the frame. So the game idles, and now and then the focus goes to the other
# window: the world stands still on its last frame. A headless replay of the record so far
# (cut short, without its end) is that world; a probe record with one more click tells which
# pixel of it removes a creature.
sleep 10
clicked=
tick=0
while [ -z "$clicked" ] && [ "$tick" -lt 1000 ]; do
  lines=$(record_lines)
  xdotool windowfocus --sync "$XLOGO_WINDOW"
  wait_record "$lines" " deactivate$"
  tick=$(tail -n 1 "$REC" | cut -d' ' -f1)
  (cd "$(dirname "$MIRT")" && "$MIRT" --headless --replay "$REC" --state "$T/still.json" 2>/dev/null) ||
    fail "headless replay of the record so far failed"
  # Sprites of creatures in the frame: slot, screen x, y and size.
  candidates=$(grep -o '{"Slot":[0-9]*,"Active":1,[^{}]*"Image":"UnitImage[1-4]"}' "$T/still.json" |
    sed -E 's/.*"Slot":([0-9]+).*"ScreenX":(-?[0-9]+),"ScreenY":(-?[0-9]+),"ScreenSize":([0-9]+).*/\1 \2 \3 \4/' |
    awk '$4 >= 6 && $2 > 0 && $2 < 640 && $3 > 0 && $3 < 380' | sort -k4 -n -r | head -n 6)
  while read -r slot x y size; do
    [ -n "$slot" ] || continue
    q=$((size / 4))
    for point in "$x $y" "$x $((y + q))" "$((x - q)) $y" "$((x + q)) $y" "$x $((y - q))"; do
      { cat "$REC"; echo "$tick click $point"; echo "$tick end"; } >"$T/probe.txt"
      (cd "$(dirname "$MIRT")" && "$MIRT" --headless --replay "$T/probe.txt" --state "$T/probe.json") ||
        fail "probe replay failed"
      if grep -q "{\"Slot\":$slot,\"Active\":0,\"X\"" "$T/probe.json"; then
        clicked="$slot $point"
        break 2
      fi
    done
  done <<<"$candidates"
  if [ -z "$clicked" ]; then
    xdotool windowfocus --sync "$GAME_WINDOW"
    sleep 1
  fi
done
[ -n "$clicked" ] || fail "no creature could be found in the frame to click on"
read -r slot px py <<<"$clicked"

# The click reaches the inactive window and picks on the frame it still shows.
lines=$(record_lines)
xdotool mousemove --window "$GAME_WINDOW" "$px" "$py" click 1
wait_record "$lines" " click $px $py$"
lines=$(record_lines)
xdotool windowfocus --sync "$GAME_WINDOW"
wait_record "$lines" " activate$"

# Drive on, turning, with a narrower view, then quit.
xdotool keydown Up
sleep 0.5
hold Left 0.3
hold 3 0.3
sleep 0.3
xdotool keyup Up
xdotool key Escape
MIRT_PID=$GAME_PID
expect_exit 0
tail -n 1 "$REC" | grep -Eq "^[0-9]+ end$" || fail "the record has no end line: $(tail -n 2 "$REC")"
grep -q "{\"Slot\":$slot,\"Active\":0,\"X\"" "$T/a.json" ||
  fail "the creature under ($px, $py) was not removed in the game"

cd "$(dirname "$MIRT")" || fail "no folder for $MIRT"
"$MIRT" --headless --replay "$REC" --state "$T/b.json" --screenshot "$T/b.png" ||
  fail "the headless replay failed"
diff <(strip_caption "$T/a.json") <(strip_caption "$T/b.json") >/dev/null ||
  fail "the headless replay ended in another state than the game"
cmp -s "$T/a.png" "$T/b.png" || fail "the headless replay ended on another frame than the game"

# In a window the replay plays at the game's pace and closes by itself at its end.
start_mirt --replay "$REC" --state "$T/c.json" --screenshot "$T/c.png"
for _ in $(seq 1 600); do
  kill -0 "$MIRT_PID" 2>/dev/null || break
  sleep 0.1
done
expect_exit 0
diff <(strip_caption "$T/a.json") <(strip_caption "$T/c.json") >/dev/null ||
  fail "the replay in a window ended in another state than the game"
cmp -s "$T/a.png" "$T/c.png" || fail "the replay in a window ended on another frame than the game"
echo "PASS"
