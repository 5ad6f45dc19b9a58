# The command line: help, version, refusals with status 2, and a failed setup with status 1.
MIRT=$1
. "$(dirname "$0")/common.bash"

"$MIRT" --help | grep -q -- "--headless" || fail "--help does not list --headless"
"$MIRT" --version | grep -q "^mirt " || fail "--version"

expect_status 2 "$MIRT" --frobnicate
expect_status 2 "$MIRT" --headless --ticks -3
expect_status 2 "$MIRT" --headless --keys "Up@9-2"
grep -q "Up@9-2" "$work/err" || fail "the bad key entry is not named"
expect_status 2 "$MIRT" --headless --click "1:2"
expect_status 2 "$MIRT" --headless --replay x.txt --keys "Up@1"
for scale in 0 9 x 2.5 -1 ""; do
  expect_status 2 "$MIRT" --scale "$scale"
  grep -q -- "--scale" "$work/err" || fail "--scale '$scale' is not named"
done
expect_status 2 "$MIRT" --headless --scale 2
expect_status 2 "$MIRT" --headless --fullscreen
"$MIRT" --help | grep -q -- "--scale" || fail "--help does not list --scale"
# Numbers are decimal only, and the refusal is one short line.
for ticks in 0x10 -1 1e3 "" " 5" 1000000001 99999999999999999999999; do
  expect_status 2 "$MIRT" --headless --ticks "$ticks"
  grep -qx "mirt: --ticks: expected a whole number from 0 to 1000000000 (see mirt --help)" \
    "$work/err" || fail "--ticks '$ticks': $(cat "$work/err")"
done
# An empty output name is refused, not silently ignored.
for option in --state --screenshot; do
  expect_status 2 "$MIRT" --headless --ticks 0 "$option" ""
  grep -q -- "$option" "$work/err" || fail "$option '' is not named: $(cat "$work/err")"
done
# The bench flies its own flight: output and game options are refused, not silently dropped,
# and an existing --record file is left as it is.
enter_default_world
echo "kept" >"$work/kept.txt"
while read -r option value; do
  expect_status 2 "$MIRT" --bench "$option" ${value:+"$value"}
  grep -qx -- "mirt: --bench flies its own flight and writes only its times: it takes no $option" \
    "$work/err" || fail "--bench $option: $(cat "$work/err")"
done <<CASES
--record $work/kept.txt
--screenshot $work/b.png
--state $work/b.json
--replay $work/kept.txt
--keys Up@0-5
--click 1:2:3
--ticks 5
--summary
--every-frame
CASES
[ "$(cat "$work/kept.txt")" = kept ] || fail "--bench --record changed the record file"
[ ! -e "$work/b.png" ] && [ ! -e "$work/b.json" ] || fail "--bench wrote an output"

# No world in this folder: the setup fails, names the file, and nothing is written.
cd "$work"
expect_status 1 "$MIRT" --headless --ticks 1 --screenshot shot.png
grep -q "ColorMap.bmp" "$work/err" || fail "the missing file is not named: $(cat "$work/err")"
[ ! -e shot.png ] || fail "a screenshot was written after a failed setup"
echo PASS
