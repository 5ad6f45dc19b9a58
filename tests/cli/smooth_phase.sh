# --phase: the in-between frame of a headless run. At 0 it is the frame of the tick before the
# last (the start's for --ticks 1), at 1 the last tick's, bit for bit, and in between a third
# picture; the state is always the last tick's; --ticks 0 has no tick to take a phase of. Bad values of --phase and --fps, and the options outside their mode, are one
# line naming the option, status 2.
MIRT=$1
. "$(dirname "$0")/common.bash"
enter_default_world

# Scripts with turning, driving and creatures and trees in view at the last tick, one with a
# change of the field of view at the last tick (it shows only at phase 1), one on two threads.
while read -r name ticks keys extra; do
  [ -n "$name" ] || continue
  before=$((ticks - 1))
  run() { "$MIRT" --headless --keys "$keys" $extra "$@" || fail "$name: run '$*' failed"; }
  run --ticks "$before" --screenshot "$work/before.png"
  run --ticks "$ticks" --screenshot "$work/last.png" --state "$work/last.json"
  for phase in 0 0.5 1 0.000 1.0; do
    run --ticks "$ticks" --phase "$phase" --screenshot "$work/p.png" --state "$work/p.json"
    cp "$work/p.png" "$work/p$phase.png"
    diff <(strip_caption "$work/last.json") <(strip_caption "$work/p.json") >/dev/null ||
      fail "$name: --phase $phase changed the state"
  done
  for phase in 0 0.000; do
    cmp -s "$work/p$phase.png" "$work/before.png" ||
      fail "$name: --phase $phase is not the frame of tick $before"
  done
  for phase in 1 1.0; do
    cmp -s "$work/p$phase.png" "$work/last.png" || fail "$name: --phase $phase is not the frame of tick $ticks"
  done
  ! cmp -s "$work/p0.5.png" "$work/before.png" && ! cmp -s "$work/p0.5.png" "$work/last.png" ||
    fail "$name: --phase 0.5 shows one of the ticks' frames"
  cmp -s "$work/before.png" "$work/last.png" && fail "$name: the two ticks show the same frame"
done <<'CASES'
turning 10 Right@0-45,Up@0-45
creatures 240 Up@230-240,Right@230-240
fov 10 Right@0-45,Up@0-45,3@9
threads 10 Right@0-45,Up@0-45 --threads=2
CASES

# The first tick: phase 0 is the start (the frame of --ticks 0); the camera jumps to its place at
# that tick, so any later phase shows it there, as --smooth does.
"$MIRT" --headless --ticks 0 --screenshot "$work/start.png" || fail "the start run failed"
"$MIRT" --headless --ticks 1 --screenshot "$work/first.png" || fail "the first tick's run failed"
for phase in 0:start 0.5:first 1:first; do
  "$MIRT" --headless --ticks 1 --phase "${phase%:*}" --screenshot "$work/p.png" ||
    fail "--ticks 1 --phase ${phase%:*} failed"
  cmp -s "$work/p.png" "$work/${phase#*:}.png" ||
    fail "--ticks 1 --phase ${phase%:*} is not the ${phase#*:} frame"
done

expect_refusal() {
  local option=$1; shift
  "$MIRT" "$@" >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" -eq 2 ] || fail "'$*' gave status $status, expected 2"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "'$*' did not write one line: $(cat "$work/err")"
  grep -q -- "$option" "$work/err" || fail "'$*' does not name $option: $(cat "$work/err")"
}
for value in 1.5 x -0 -0.5 1e-1 . "" 0x1 nan inf 1.01 2; do
  expect_refusal "--phase: expected a number from 0 to 1" --headless --ticks 1 --phase "$value"
done
for value in 5 9 1001 0 x 60.5 -60; do
  expect_refusal "--fps: expected a whole number from 10 to 1000" --fps "$value"
done
expect_refusal "--smooth" --headless --smooth
expect_refusal "--fps" --headless --fps 60
expect_refusal "--smooth" --bench --smooth
expect_refusal "--phase" --phase 0.5
for phase in 0 0.5 1; do
  expect_refusal "--phase needs a tick" --headless --ticks 0 --phase "$phase"
done
echo "PASS"
