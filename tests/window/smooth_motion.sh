# --smooth in a real window: the same scripted game with and without it writes the same record,
# state and closing screenshot; driving for two seconds at --fps 60 presents frames between the
# ticks at that pace, as many as the machine gives it time for, and the title shows the rate;
# a click on a creature during smooth play removes it, as a headless replay of the game's
# record agrees.
MIRT=$1
. "$(dirname "$0")/common.bash"
ensure_display "$@"
[ -f "$(dirname "$MIRT")/Summer/ColorMap.bmp" ] || fail "no default world next to $MIRT"
T=$TMPDIR_TEST

# The same scripted game (turning, driving, a field of view, two clicks that remove creatures)
# plays at the timer's pace; F10 in the middle of the smooth one turns it off and on again.
script=(--keys "Right@0-45,Up@45-60,3@50" --click 9:275:197 --click 10:383:192 --ticks 60)
for mode in plain smooth; do
  extra=()
  [ "$mode" = smooth ] && extra=(--smooth --fps 60)
  start_mirt "${script[@]}" "${extra[@]}" --record "$T/$mode.txt" --state "$T/$mode.json" \
    --screenshot "$T/$mode.png"
  if [ "$mode" = smooth ]; then
    sleep 1
    case "$(window_name)" in
      *[0-9]" ms per frame, "[0-9]*" fps") ;;
      *) fail "the smooth title shows no frame rate: '$(window_name)'" ;;
    esac
    title_is() { # PATTERN: waits until the title matches it
      for _ in $(seq 1 50); do
        [[ "$(window_name)" == $1 ]] && return 0
        sleep 0.05
      done
      fail "the title '$(window_name)' never matched '$1' after F10"
    }
    xdotool key --window "$MIRT_WINDOW" F10
    title_is "*[0-9] ms per frame"
    xdotool key --window "$MIRT_WINDOW" F10
    title_is "*[0-9] fps"
  fi
  for _ in $(seq 1 100); do
    kill -0 "$MIRT_PID" 2>/dev/null || break
    sleep 0.1
  done
  expect_exit 0
done
cmp -s "$T/plain.txt" "$T/smooth.txt" || fail "the records differ: $(diff "$T/plain.txt" "$T/smooth.txt" | head -4)"
diff <(strip_caption "$T/plain.json") <(strip_caption "$T/smooth.json") >/dev/null ||
  fail "the states differ with --smooth"
cmp -s "$T/plain.png" "$T/smooth.png" || fail "the closing screenshots differ with --smooth"
(cd "$(dirname "$MIRT")" && "$MIRT" --headless --keys "Right@0-45,Up@45-60,3@50" --ticks 60 \
  --state "$T/unclicked.json") || fail "the headless run failed"
[ "$(count "$T/smooth.json")" != "$(count "$T/unclicked.json")" ] ||
  fail "the clicks removed no creature: $(count "$T/smooth.json")"

# Two seconds of driving: the presented frames, their spacing and the camera's steps.
MIRT_FRAME_STATS=1 start_mirt --smooth --fps 60 --keys Up@0-40 --ticks 40
for _ in $(seq 1 100); do
  kill -0 "$MIRT_PID" 2>/dev/null || break
  sleep 0.1
done
expect_exit 0
report=$(grep '^mirt: frames ' "$T/mirt.err") || fail "no frame report: $(cat "$T/mirt.err")"
echo "$report"
# Judged against the time the program had, not the wall clock: a busy machine draws fewer
# frames, but never more than the cap allows, and each deadline it passed without a frame is
# in the report's missed time; idle is the time the last tick's exact frame waited for the next
# tick, which is short unless frames are drawn only at the ticks.
read -r frames span period missed idle <<<"$(echo "$report" | sed -E \
  's/.*frames ([0-9]+) in ([0-9.]+) ms at ([0-9.]+) ms apart, missed ([0-9.]+) ms, idle ([0-9.]+) ms.*/\1 \2 \3 \4 \5/')"
awk -v f="$frames" -v s="$span" -v p="$period" 'BEGIN { exit !(p > 16 && p < 17 && f <= s / p + 2) }' ||
  fail "$frames frames in $span ms at a period of $period ms: faster than --fps 60"
awk -v f="$frames" -v s="$span" -v p="$period" -v m="$missed" -v i="$idle" \
  'BEGIN { exit !(f * p + m >= 0.9 * (s - i) - 2 * p) }' ||
  fail "$frames frames of $period ms and $missed ms missed in $span ms ($idle ms idle): frames left out"
awk -v s="$span" -v i="$idle" 'BEGIN { exit !(s > 1000 && i <= s / 2) }' ||
  fail "no frames between the ticks: $idle ms of $span ms idle"

# A click on a creature during smooth play. Idle, the world after t ticks is the same however
# the ticks were timed; from about tick 230 on a creature stands in the frame. The focus goes
# away for a moment, a headless replay of the record so far says where the creatures are, and
# back in play clicks over the nearest one land within a tick or two of that. A creature may
# walk out from under them on a busy machine, so a replay judges each try, and there are three.
REC=$T/game.txt
start_mirt --smooth --record "$REC" --state "$T/game.json"
GAME_PID=$MIRT_PID
GAME_WINDOW=$MIRT_WINDOW
xlogo -geometry 100x100+800+600 2>/dev/null &
XLOGO_PID=$!
trap 'kill "$XLOGO_PID" 2>/dev/null; rm -rf "$TMPDIR_TEST"' EXIT
OTHER_WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --class xlogo | head -n 1)
[ -n "$OTHER_WINDOW" ] || fail "no second window to take the focus"
xdotool windowfocus --sync "$GAME_WINDOW"
sleep 12
replay_so_far "$T/still.json"
before=$(count "$T/still.json")
same_place() { echo "$1 $2"; } # the window shows the frame at scale 1 at its top-left
click_a_creature_away 6 0 same_place
xdotool windowfocus --sync "$GAME_WINDOW"
sleep 0.5
xdotool key --window "$GAME_WINDOW" Escape
MIRT_PID=$GAME_PID
expect_exit 0
expect_replay_agrees "the smooth game"
echo "PASS"
