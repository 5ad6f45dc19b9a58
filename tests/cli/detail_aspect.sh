# --detail and --aspect from the command line: refusals name the option, screenshots come at the
# drawn size, and the state is the same whatever the shape.
MIRT=$1
. "$(dirname "$0")/common.bash"
cd "$(dirname "$MIRT")" || fail "no folder for $MIRT"

for detail in 0 5 x 2.5 "" 01 " 2"; do
  expect_status 2 "$MIRT" --headless --ticks 0 --detail "$detail"
  grep -q -- "--detail: .*1, 2, 3, 4 or auto" "$work/err" || fail "--detail '$detail': $(cat "$work/err")"
done
for aspect in 0:9 16 x:y -4:3 100:1 1:100 16:0 ":" "16:9:1" 1001:1000 ""; do
  expect_status 2 "$MIRT" --headless --ticks 0 --aspect "$aspect"
  grep -q -- "--aspect: .*W:H.*or fill" "$work/err" || fail "--aspect '$aspect': $(cat "$work/err")"
done

# Screenshot sizes: width (640 + 16 k) * N for the fewest steps k that reach the shape.
size() { # PNG width and height
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'
}
run="--headless --ticks 40 --keys Up@0-40,Left@5-20 --click 30:320:250"
"$MIRT" $run --state "$work/exact.json" --screenshot "$work/exact.png" || fail "the default run"
for shape in "1 16:9 688x380" "3 fill 1920x1140" "2 21:9 1792x760" "auto 4:3 496x380" \
  "4 8:1 8192x1520"; do
  set -- $shape
  "$MIRT" $run --detail "$1" --aspect "$2" --state "$work/s.json" --screenshot "$work/s.png" ||
    fail "--detail $1 --aspect $2 failed"
  [ "$(size "$work/s.png")" = "$3" ] || fail "--detail $1 --aspect $2: $(size "$work/s.png"), expected $3"
  diff <(strip_caption "$work/exact.json") <(strip_caption "$work/s.json") >/dev/null ||
    fail "--detail $1 --aspect $2 changed the state"
done
# The moment between two ticks too.
"$MIRT" $run --detail 2 --aspect 16:9 --phase 0.5 --screenshot "$work/p.png" || fail "--phase"
[ "$(size "$work/p.png")" = "1376x760" ] || fail "--phase: $(size "$work/p.png")"
"$MIRT" --help | grep -q -- "--detail N|auto" || fail "--help does not list --detail"
echo PASS
