# --world DIR: a world run from any current folder gives the same frame as one started in DIR,
# keeps its blend cache in DIR, and a folder without a world is one line with status 1.
MIRT=$1
. "$(dirname "$0")/common.bash"
home=$(cd "$(dirname "$MIRT")" && pwd)
[ -f "$home/Summer/ColorMap.bmp" ] || fail "no default world next to $MIRT"

mkdir -p "$work/world/Summer" "$work/elsewhere"
cp "$home"/Summer/*.bmp "$work/world/Summer/" && cp "$home/CursorCross.cur" "$work/world/" ||
  fail "cannot copy the default world"

(cd "$home" && "$MIRT" --headless --ticks 0 --screenshot "$work/here.png") || fail "run in the folder"
cd "$work/elsewhere" || fail "no folder to run from"
"$MIRT" --headless --world ../world --ticks 0 --screenshot there.png || fail "--world run failed"
cmp -s "$work/here.png" there.png || fail "the --world frame differs from the frame in the folder"
[ -f "$work/world/Summer/ColorMap.bmpnc" ] || fail "the blend cache is not in the world folder"
[ ! -e Summer ] || fail "the run wrote into the current folder"

# A second run reads the cache it wrote, and the ticks run as in the folder.
"$MIRT" --headless --world "$work/world" --ticks 30 --keys "Up@0-30" --state a.json ||
  fail "a run with ticks failed"
(cd "$home" && "$MIRT" --headless --ticks 30 --keys "Up@0-30" --state "$work/b.json") ||
  fail "the same run in the folder failed"
diff <(strip_caption <a.json) <(strip_caption <"$work/b.json") >/dev/null ||
  fail "the --world run and the run in the folder end in different states"

# A record names the world it was played on, whichever way the folder was given.
"$MIRT" --headless --world "$work/world" --ticks 1 --record rec.txt || fail "--record with --world"
(cd "$home" && "$MIRT" --headless --ticks 1 --record "$work/rec-here.txt") || fail "--record here"
[ "$(head -n 1 rec.txt)" = "$(head -n 1 "$work/rec-here.txt")" ] ||
  fail "the record's fingerprint does not come from the --world folder"

# A backslash in the folder's name is part of the name, not a separator: the world is read
# from that folder and its cache written there, even beside a folder of the slashed name that
# holds another world (one byte of its sky differs).
mkdir -p "$work/back\\slash" "$work/a\\b" "$work/a/b"
for folder in "$work/back\\slash" "$work/a\\b" "$work/a/b"; do
  cp -r "$home/Summer" "$home/CursorCross.cur" "$folder/" && rm -f "$folder/Summer/ColorMap.bmpnc" ||
    fail "cannot copy the default world to $folder"
done
printf '\x01' | dd of="$work/a/b/Summer/Sky.bmp" bs=1 seek=$(($(stat -c %s "$work/a/b/Summer/Sky.bmp") - 5)) \
  conv=notrunc status=none
for folder in "$work/back\\slash" "$work/a\\b"; do
  rm -f rec.txt
  "$MIRT" --headless --world "$folder" --ticks 0 --screenshot bs.png --record rec.txt 2>"$work/err" ||
    fail "--world '$folder' failed: $(cat "$work/err")"
  cmp -s "$work/here.png" bs.png || fail "--world '$folder' shows another world's frame"
  [ "$(head -n 1 rec.txt)" = "$(head -n 1 "$work/rec-here.txt")" ] ||
    fail "--world '$folder' records another world's fingerprint"
  [ -f "$folder/Summer/ColorMap.bmpnc" ] || fail "the blend cache is not in '$folder'"
done
[ ! -e "$work/back/slash" ] || fail "the run wrote into back/slash"
[ ! -e "$work/a/b/Summer/ColorMap.bmpnc" ] || fail "the run of a\\b wrote its cache into a/b"
"$MIRT" --headless --world "$work/a/b" --ticks 1 --record rec.txt --force || fail "--world a/b"
[ "$(head -n 1 rec.txt)" != "$(head -n 1 "$work/rec-here.txt")" ] ||
  fail "the world in a/b should differ from the one in a\\b"

expect_failure() { # status, then a text the one line of error must hold, then the command
  local want=$1 text=$2; shift 2
  "$@" >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" -eq "$want" ] || fail "'$*' gave status $status, expected $want"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "'$*' did not write exactly one line of error"
  grep -qF -- "$text" "$work/err" || fail "'$*' does not say '$text': $(cat "$work/err")"
}
expect_failure 1 "$work/nothing: no such folder" "$MIRT" --headless --world "$work/nothing"
expect_failure 1 "$work/elsewhere: no world here (Summer/ColorMap.bmp is missing)" \
  "$MIRT" --headless --world "$work/elsewhere"
rm "$work/world/Summer/Sky.bmp"
expect_failure 1 "(Summer/Sky.bmp is missing)" "$MIRT" --headless --world "$work/world"
expect_failure 1 "(Summer/Sky.bmp is missing)" "$MIRT" --bench --world "$work/world"
expect_failure 2 "--world" "$MIRT" --headless --world ""
[ ! -e "$work/elsewhere/Summer" ] || fail "a refused run wrote into the current folder"
echo PASS
