# Several first starts of one world at once: each searches the blend table and writes the
# cache; none may warn or fail, and a complete cache and nothing else is left behind.
MIRT=$1
. "$(dirname "$0")/common.bash"
home=$(cd "$(dirname "$MIRT")" && pwd)
[ -f "$home/Summer/ColorMap.bmp" ] || fail "no default world next to $MIRT"

mkdir -p "$work/alone" "$work/world"
for folder in "$work/alone" "$work/world"; do
  cp -r "$home/Summer" "$home/CursorCross.cur" "$folder/" && rm -f "$folder/Summer/ColorMap.bmpnc" ||
    fail "cannot copy the default world"
done
"$MIRT" --headless --world "$work/alone" --ticks 0 || fail "a single first start failed"
files=$(ls "$work/alone/Summer")

starts=6
for round in 1 2 3; do
  rm -f "$work/world/Summer/ColorMap.bmpnc"
  pids=()
  for i in $(seq $starts); do
    "$MIRT" --headless --world "$work/world" --ticks 0 --screenshot "$work/frame$i.png" \
      2>"$work/err$i" &
    pids+=($!)
  done
  for i in $(seq $starts); do
    wait "${pids[$((i - 1))]}" || fail "round $round: start $i failed: $(cat "$work/err$i")"
    [ ! -s "$work/err$i" ] || fail "round $round: start $i warned: $(cat "$work/err$i")"
    cmp -s "$work/frame1.png" "$work/frame$i.png" || fail "round $round: start $i differs"
  done
  cmp -s "$work/alone/Summer/ColorMap.bmpnc" "$work/world/Summer/ColorMap.bmpnc" ||
    fail "round $round: the cache left behind is not the one a single start writes"
  [ "$(ls "$work/world/Summer")" = "$files" ] ||
    fail "round $round: files left behind: $(ls "$work/world/Summer" | tr '\n' ' ')"
done
echo PASS
