# --threads: any number of terrain threads gives the same frames and state; bad counts refused.
MIRT=$1
. "$(dirname "$0")/common.bash"
enter_default_world

for threads in 1 2 3; do
  "$MIRT" --threads $threads --headless --ticks 80 --keys "Up@0-80,Right@10-40,2@50" \
    --click 60:320:250 --screenshot "$work/$threads.png" --state "$work/$threads.json" ||
    fail "run with $threads threads failed"
  strip_caption <"$work/$threads.json" >"$work/$threads.state"
done
"$MIRT" --headless --ticks 80 --keys "Up@0-80,Right@10-40,2@50" --click 60:320:250 \
  --screenshot "$work/default.png" --state "$work/default.json" || fail "default run failed"
strip_caption <"$work/default.json" >"$work/default.state"
"$MIRT" --threads 2 --no-pin --headless --ticks 80 --keys "Up@0-80,Right@10-40,2@50" \
  --click 60:320:250 --screenshot "$work/pin.png" --state "$work/pin.json" || fail "unpinned run failed"
strip_caption <"$work/pin.json" >"$work/pin.state"
for run in 2 3 default pin; do
  cmp -s "$work/1.png" "$work/$run.png" || fail "the screenshot of run $run differs from 1 thread"
  cmp -s "$work/1.state" "$work/$run.state" || fail "the state of run $run differs from 1 thread"
done

# Counts are decimal only, as --ticks: 010 is ten threads (not octal eight), and a sign, a hex
# prefix or spaces are refused with the one line --ticks gives.
for bad in 0 17 -1 two 0x2 +2 "" " 2" 2.0 1e1 99999999999999999999; do
  "$MIRT" --threads "$bad" --headless --ticks 1 >"$work/out" 2>"$work/err"
  [ $? -eq 2 ] || fail "--threads '$bad' did not give status 2"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "--threads '$bad' wrote more than one line"
  grep -qx -- "mirt: --threads: expected a whole number from 1 to 16 (see mirt --help)" \
    "$work/err" || fail "--threads '$bad': $(cat "$work/err")"
done
for good in 010 016 02; do
  "$MIRT" --threads "$good" --headless --ticks 0 >"$work/out" 2>"$work/err" ||
    fail "--threads $good refused: $(cat "$work/err")"
done
for bad in -5 1001 0x10 +5; do
  "$MIRT" --bench-gap "$bad" >"$work/out" 2>"$work/err"
  [ $? -eq 2 ] || fail "--bench-gap $bad did not give status 2"
  grep -qx -- "mirt: --bench-gap: expected a whole number from 0 to 1000 (see mirt --help)" \
    "$work/err" || fail "--bench-gap $bad: $(cat "$work/err")"
done
"$MIRT" --help | grep -q -- "--threads" || fail "--help does not list --threads"
echo PASS
