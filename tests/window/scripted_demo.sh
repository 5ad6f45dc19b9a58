# --keys and --click in a window: the script plays at the timer's pace while the user's keys,
# clicks and focus changes are ignored, the window closes after --ticks ticks, and --state and
# --screenshot then hold what a headless run of the same script gives.
MIRT=$1
. "$(dirname "$0")/common.bash"
ensure_display "$@"
[ -f "$(dirname "$MIRT")/Summer/ColorMap.bmp" ] || fail "no default world next to $MIRT"

T=$TMPDIR_TEST
script=(--ticks 40 --keys "Right@0-10,Up@10-40,3@20" --click 9:275:197 --click 9:383:192)
start_mirt "${script[@]}" --state "$T/w.json" --screenshot "$T/w.png"
# A user at the keys and the mouse changes nothing.
xdotool keydown Left
xdotool mousemove --window "$MIRT_WINDOW" 320 250 click 1
sleep 0.3
xdotool keyup Left
for _ in $(seq 1 300); do
  kill -0 "$MIRT_PID" 2>/dev/null || break
  sleep 0.1
done
expect_exit 0

"$MIRT" --headless "${script[@]}" --state "$T/h.json" --screenshot "$T/h.png" ||
  fail "the headless run failed"
diff <(strip_caption "$T/w.json") <(strip_caption "$T/h.json") >/dev/null ||
  fail "the script in a window ended in another state than headless"
cmp -s "$T/w.png" "$T/h.png" || fail "the script in a window ended on another frame"
grep -q '"Button1Caption":"19"' "$T/w.json" || fail "the scripted clicks did not remove two creatures"
echo "PASS"
