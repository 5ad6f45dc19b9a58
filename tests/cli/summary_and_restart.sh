# --summary and restarts headless: the summary line, a scripted restart that sets the game up
# as at the start (the held keys held on), its record line replayed, and the refusals.
MIRT=$1
. "$(dirname "$0")/common.bash"
enter_default_world
export XDG_STATE_HOME="$work/state"
same_state() { diff <(strip_caption "$1") <(strip_caption "$2") >/dev/null; }

out=$("$MIRT" --headless --ticks 100 --summary) || fail "the run failed"
[ "$out" = "creatures left 21 of 21, time 5.00 s, finished no" ] || fail "summary: '$out'"
out=$("$MIRT" --headless --ticks 100 --keys "Right@0-10,Up@10-200,3@20" --click 60:363:167 --summary)
[ "$out" = "creatures left 20 of 21, time 5.00 s, finished no" ] || fail "summary: '$out'"
[ -z "$("$MIRT" --headless --ticks 10)" ] || fail "a run without --summary printed something"

# Up held across the restart drives on; the game after it is a fresh start's with Up held.
"$MIRT" --headless --ticks 150 --keys "Up@0-150,Left@20-60,restart@70" --click 40:320:250 \
  --record "$work/r.txt" --state "$work/restarted.json" --summary >"$work/restarted.txt" ||
  fail "the run with a restart failed"
"$MIRT" --headless --ticks 80 --keys "Up@0-80" --state "$work/fresh.json" ||
  fail "the fresh run failed"
same_state "$work/restarted.json" "$work/fresh.json" || fail "the restart is not a fresh start"
grep -qx "70 restart" "$work/r.txt" || fail "the record holds no restart: $(cat "$work/r.txt")"
"$MIRT" --headless --replay "$work/r.txt" --state "$work/replayed.json" --summary \
  >"$work/replayed.txt" || fail "the record with a restart does not replay"
same_state "$work/restarted.json" "$work/replayed.json" || fail "the replay ends elsewhere"
cmp -s "$work/restarted.txt" "$work/replayed.txt" || fail "the replay's summary differs"
[ ! -e "$work/state" ] || fail "a headless run touched the best times"

# A restart as the run ends, by a script or a record, shows the start as a run of no ticks
# draws it (in the default shape and another), and the state is the restart's all the same.
head -n 1 "$work/r.txt" >"$work/ends.txt"
printf '0 activate\n10 restart\n10 end\n' >>"$work/ends.txt"
while read -r name shape; do
  "$MIRT" --headless --ticks 0 $shape --screenshot "$work/start.png" || fail "the start run failed"
  for run in "--ticks 10 --keys Up@0-10,restart@10" "--ticks 0 --keys restart@0" \
    "--replay $work/ends.txt" "--ticks 10 --keys Up@0-10,restart@10 --every-frame"; do
    "$MIRT" --headless $run $shape --screenshot "$work/end.png" --state "$work/end.json" ||
      fail "$name: '$run' failed"
    cmp -s "$work/start.png" "$work/end.png" || fail "$name: '$run' does not show the start"
    "$MIRT" --headless $run $shape --state "$work/unshot.json" || fail "$name: '$run' failed"
    same_state "$work/end.json" "$work/unshot.json" || fail "$name: '$run': the screenshot moved the state"
  done
done <<CASES
default
sharper --detail 2 --aspect 16:9
CASES

# R in a script or a record stays the key it always was.
"$MIRT" --headless --ticks 80 --keys "Up@0-80,R@30-50" --state "$work/r-key.json" ||
  fail "the run with R failed"
same_state "$work/r-key.json" "$work/fresh.json" || fail "R in --keys changed the game"

"$MIRT" --headless --keys restart@3-5 2>"$work/err" && fail "restart@3-5 was taken"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "more than one line: $(cat "$work/err")"
grep -q "restart@T" "$work/err" || fail "the refusal does not say how: $(cat "$work/err")"
"$MIRT" --help | grep -q -- "--summary" || fail "--help does not tell of --summary"
"$MIRT" --help | grep -q -- "--no-status" || fail "--help does not tell of --no-status"
echo "PASS"
