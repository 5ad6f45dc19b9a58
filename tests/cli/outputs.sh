# Output files: what is not a regular file is refused before the run; a write that fails keeps
# the file before byte for byte, leaves nothing beside it, and says so in one line, status 1.
MIRT=$1
. "$(dirname "$0")/common.bash"
home=$(cd "$(dirname "$MIRT")" && pwd)
[ -f "$home/Summer/ColorMap.bmp" ] || fail "no default world next to $MIRT"

# WANT COMMAND...: as expect_status, and the refusal is exactly one line.
expect_refusal() {
  expect_status "$@"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "'${*:2}' did not write one line: $(cat "$work/err")"
}

# A FIFO would hold the program after the run until something reads it, and a device would
# swallow the file: refused at once, as --record refuses them. The timeout stops a run that
# waits, which then fails the status check.
mkdir "$work/folder"
mkfifo "$work/fifo"
for option in --state --screenshot; do
  for target in "$work/fifo" /dev/full "$work/folder"; do
    expect_refusal 2 timeout 30 "$MIRT" --headless --world "$home" --ticks 0 "$option" "$target"
    grep -q -- "$option: $target: " "$work/err" || fail "$option $target not named: $(cat "$work/err")"
  done
done
[ -p "$work/fifo" ] && [ -c /dev/full ] && [ -d "$work/folder" ] || fail "a refused output was changed"

# The world is copied, so its blend cache is there before any write is limited.
mkdir -p "$work/world/Summer" "$work/out-files" "$work/before"
cp "$home"/Summer/*.bmp "$work/world/Summer/" && cp "$home/CursorCross.cur" "$work/world/" ||
  fail "cannot copy the default world"
cd "$work/out-files" || fail "no output folder"
"$MIRT" --headless --world "$work/world" --ticks 0 --screenshot s.png --state s.json ||
  fail "the first run failed"
cp s.png s.json "$work/before/"

# ulimit -f makes a write past 4 KiB fail (EFBIG) as a full disk does (ENOSPC); the ignored
# SIGXFSZ lets the write fail instead of ending the program.
limited() { (trap '' XFSZ; ulimit -f 4; exec "$@"); }
for output in --screenshot:s.png --state:s.json; do
  option=${output%%:*} file=${output#*:}
  expect_refusal 1 limited "$MIRT" --headless --world "$work/world" --ticks 20 "$option" "$file"
  grep -qx "mirt: $file: cannot write: File too large" "$work/err" ||
    fail "$option: the failure is not one line naming $file: $(cat "$work/err")"
  cmp -s "$file" "$work/before/$file" || fail "$option: the file before was changed"
  [ "$(ls -A)" = "$(printf 's.json\ns.png')" ] || fail "$option: files left behind: $(ls -A)"
done

# Written in full, the new files replace the old ones and leave nothing else.
"$MIRT" --headless --world "$work/world" --ticks 20 --screenshot s.png --state s.json ||
  fail "the run after failed"
! cmp -s s.png "$work/before/s.png" && ! cmp -s s.json "$work/before/s.json" ||
  fail "the files were not replaced"
[ "$(ls -A)" = "$(printf 's.json\ns.png')" ] || fail "files left behind: $(ls -A)"

# --record is written as the game runs, so that a kill keeps it; a line that cannot be written
# is reported at the end with status 1.
keys=$(seq -s, 0 2 600 | sed 's/\([0-9]*\)/Up@\1/g')
expect_refusal 1 limited "$MIRT" --headless --world "$work/world" --ticks 610 --keys "$keys" \
  --record r.txt
grep -qx "mirt: r.txt: cannot write the record (it may be incomplete): File too large" \
  "$work/err" || fail "the failed record is not one line: $(cat "$work/err")"
echo PASS
