# The status band below the frame in a real window: a click that removes a creature changes
# its count (and nothing else of the count's pixels changes while the time runs), a scripted
# restart brings the count back, and R in a played game restarts it: the record holds the
# restart, the clock starts again, and the record replays to the window's world.
MIRT=$1
. "$(dirname "$0")/common.bash"
ensure_display "$@"
[ -f "$(dirname "$MIRT")/Summer/ColorMap.bmp" ] || fail "no default world next to $MIRT"
cd "$(dirname "$MIRT")" || fail "no folder for $MIRT"
T=$TMPDIR_TEST
export XDG_STATE_HOME="$T/state"

# The band's pixels: "Creatures left NN of 21" (23 characters of 12 x 22 pixels from (12, 408))
# and the time after it, as PNGs.
grab_band() {
  xwd -silent -id "$MIRT_WINDOW" >"$T/grab.xwd" || fail "cannot grab the window"
  "$GRAB_COMPARE" --crop "$T/grab.xwd" 12 408 276 22 "$T/$1-count.png" || fail "cannot crop the grab"
  "$GRAB_COMPARE" --crop "$T/grab.xwd" 312 408 144 22 "$T/$1-time.png" || fail "cannot crop the grab"
}
# Grabs until the count's pixels differ (or, with "same", equal) those of grab $1.
wait_band() {
  local want=$2
  for _ in $(seq 1 100); do
    grab_band now
    if cmp -s "$T/now-count.png" "$T/$1-count.png"; then
      [ "$want" = same ] && return 0
    elif [ "$want" = differ ]; then
      return 0
    fi
    sleep 0.1
  done
  fail "the count in the band never became $want to grab $1"
}

# The click after tick 60 removes a creature; the restart before tick 110 brings it back.
script=(--keys "Right@0-10,Up@10-200,3@20,restart@110" --click 60:363:167)
"$MIRT" --headless "${script[@]}" --ticks 100 --summary >"$T/headless.txt" || fail "headless run failed"
grep -qx "creatures left 20 of 21, time 5.00 s, finished no" "$T/headless.txt" ||
  fail "the scripted click does not remove a creature: $(cat "$T/headless.txt")"

start_mirt "${script[@]}" --ticks 140 --summary
wait_for_frames
grab_band start
"$GRAB_COMPARE" --crop "$T/grab.xwd" 12 408 90 22 "$T/start-text.png" || fail "cannot crop the grab"
"$GRAB_COMPARE" --crop "$T/grab.xwd" 540 408 90 22 "$T/start-empty.png" || fail "cannot crop the grab"
cmp -s "$T/start-text.png" "$T/start-empty.png" && fail "the band shows no status"
# Grabbed until the time has moved on (a busy machine may run no tick in a given half second),
# the count standing still meanwhile.
for _ in $(seq 1 50); do
  sleep 0.1
  grab_band later
  cmp -s "$T/start-count.png" "$T/later-count.png" || fail "the count changed before the click"
  cmp -s "$T/start-time.png" "$T/later-time.png" || break
done
cmp -s "$T/start-time.png" "$T/later-time.png" && fail "the time in the band stood still"
wait_band start differ
cp "$T/now-count.png" "$T/removed-count.png"
wait_band start same
expect_exit 0
grep -qx "creatures left 21 of 21, time 1.50 s, finished no" "$T/mirt.out" ||
  fail "the summary after the restart: $(cat "$T/mirt.out")"

# --no-status: the band's first characters look as its empty right end does.
start_mirt --ticks 40 --keys "Up@0-40" --no-status
wait_for_frames
xwd -silent -id "$MIRT_WINDOW" >"$T/grab.xwd" || fail "cannot grab the window"
"$GRAB_COMPARE" --crop "$T/grab.xwd" 12 408 90 22 "$T/text.png" || fail "cannot crop the grab"
"$GRAB_COMPARE" --crop "$T/grab.xwd" 540 408 90 22 "$T/empty.png" || fail "cannot crop the grab"
cmp -s "$T/text.png" "$T/empty.png" || fail "--no-status still shows a status"
expect_exit 0

# R in a game played by hand.
start_mirt --record "$T/r.txt" --state "$T/live.json" --summary
wait_for_frames
sleep 2
xdotool key r
sleep 0.5
xdotool key Escape
expect_exit 0
restart=$(awk '$2 == "restart" {print $1}' "$T/r.txt")
end=$(awk '$2 == "end" {print $1}' "$T/r.txt")
[ -n "$restart" ] || fail "the record holds no restart: $(cat "$T/r.txt")"
grep -qx "$restart down R" "$T/r.txt" || fail "the restart does not follow R's key-down"
[ "$restart" -ge 20 ] || fail "R came after $restart ticks, expected about 40"
frames=$(grep -o '"FrameCount":[0-9]*' "$T/live.json" | cut -d: -f2)
[ "$frames" -eq $((end - restart)) ] ||
  fail "the clock ran $frames ticks after the restart at $restart of $end"
grep -qx "creatures left 21 of 21, time .* s, finished no" "$T/mirt.out" ||
  fail "the summary after R: $(cat "$T/mirt.out")"
"$MIRT" --headless --replay "$T/r.txt" --state "$T/replayed.json" --summary >"$T/replayed.txt" ||
  fail "the record with a restart does not replay"
diff <(strip_caption "$T/live.json") <(strip_caption "$T/replayed.json") >/dev/null ||
  fail "the replay ended in another state than the window"
cmp -s "$T/mirt.out" "$T/replayed.txt" || fail "the replay's summary differs"
[ ! -e "$XDG_STATE_HOME/mirt/best-times" ] || fail "an unfinished game wrote a best time"
echo "PASS"
