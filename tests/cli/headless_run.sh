# Headless runs on the default world: deterministic output, the first frame, a bad output path.
MIRT=$1
. "$(dirname "$0")/common.bash"
enter_default_world

run() {
  "$MIRT" --headless --ticks 60 --keys "Up@0-60,Left@10-25,3@40" --click 30:320:250 \
    --screenshot "$work/$1.png" --state "$work/$1.json" || fail "run $1 failed"
}
run a
run b
cmp -s "$work/a.png" "$work/b.png" || fail "two runs gave different screenshots"
diff <(strip_caption <"$work/a.json") <(strip_caption <"$work/b.json") >/dev/null ||
  fail "two runs gave different states"
grep -q '"FrameCount":60' "$work/a.json" || fail "FrameCount is not 60"
grep -q '"Caption":"[0-9]* ms per frame"' "$work/a.json" || fail "caption missing"
[ "$(grep -o '"Slot":' "$work/a.json" | wc -l)" -eq 141 ] || fail "the state lacks actor or sprite slots"

# No tick: the start position, drawn once; the actors' billboards have no picture yet.
"$MIRT" --headless --ticks 0 --screenshot "$work/start.png" --state "$work/start.json" ||
  fail "--ticks 0 failed"
[ -s "$work/start.png" ] || fail "no screenshot for --ticks 0"
grep -q '"FrameCount":0' "$work/start.json" || fail "FrameCount after --ticks 0"

# Esc ends the run like closing the window.
"$MIRT" --headless --ticks 50 --keys "Esc@5" --state "$work/esc.json" || fail "Esc run failed"
grep -q '"FrameCount":5' "$work/esc.json" || fail "Esc did not end the run before tick 5"

# An output that cannot be written: one line, status 1.
"$MIRT" --headless --ticks 1 --screenshot "$work/no/such/dir/x.png" 2>"$work/err"
[ $? -eq 1 ] || fail "unwritable screenshot path did not give status 1"
echo PASS
