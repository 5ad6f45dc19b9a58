# Recorded games headless: a scripted run recorded and replayed, frames skipped against every
# frame drawn, and the refusals: an existing or unwritable record path, another world's record,
# a record cut short, a malformed line, a record beyond a day of play; the messages' quoting,
# and the progress line of a long run.
MIRT=$1
. "$(dirname "$0")/common.bash"
enter_default_world

same_state() { diff <(strip_caption "$1") <(strip_caption "$2") >/dev/null; }

# The two clicks after tick 9 each remove a creature (the turn brings them into the frame).
script=(--ticks 600 --keys "Right@0-45,Up@45-600,3@100-110,Left@300-330"
  --click 9:275:197 --click 9:383:192 --click 349:113:83 --click 599:320:250)
"$MIRT" --headless "${script[@]}" --record "$work/r.txt" --state "$work/a.json" \
  --screenshot "$work/a.png" || fail "the recorded run failed"
grep -q '"Button1Caption":"19"' "$work/a.json" || fail "the scripted clicks no longer hit"
head -n 1 "$work/r.txt" | grep -Eq '^mirt-record 1 crc32 [0-9a-f]{8}$' ||
  fail "first line: $(head -n 1 "$work/r.txt")"
[ "$(tail -n 1 "$work/r.txt")" = "600 end" ] || fail "last line: $(tail -n 1 "$work/r.txt")"
[ "$(wc -l <"$work/r.txt")" -le 16 ] || fail "more lines than events: $(wc -l <"$work/r.txt")"

"$MIRT" --headless --replay "$work/r.txt" --state "$work/b.json" --screenshot "$work/b.png" ||
  fail "the replay failed"
same_state "$work/a.json" "$work/b.json" || fail "the replay ended in another state"
cmp -s "$work/a.png" "$work/b.png" || fail "the replay ended on another frame"

# A record of the replay is the record itself.
"$MIRT" --headless --replay "$work/r.txt" --record "$work/r2.txt" || fail "re-recording failed"
cmp -s "$work/r.txt" "$work/r2.txt" || fail "a replay's record differs from the record"

# Frames left undrawn change nothing: the same state and last frame as with every frame drawn.
while read -r -a args; do
  "$MIRT" --headless "${args[@]}" --state "$work/f.json" --screenshot "$work/f.png" ||
    fail "${args[*]}"
  "$MIRT" --headless --every-frame "${args[@]}" --state "$work/e.json" --screenshot "$work/e.png" ||
    fail "--every-frame ${args[*]}"
  same_state "$work/f.json" "$work/e.json" || fail "state differs with --every-frame: ${args[*]}"
  cmp -s "$work/f.png" "$work/e.png" || fail "frame differs with --every-frame: ${args[*]}"
done <<EOF
--replay $work/r.txt
--ticks 600 --keys Right@0-45,Up@45-600 --click 9:275:197 --click 10:383:192 --click 599:320:250
--ticks 0 --click 0:320:250
--ticks 40 --keys Right@0-10,Esc@20 --click 9:275:197
--ticks 300 --keys Up@0-300,Left@0-300,1@10,3@11 --click 0:320:250 --click 200:100:200
EOF
"$MIRT" --headless --every-frame --replay "$work/r.txt" --state "$work/e.json" || fail "every frame"
same_state "$work/a.json" "$work/e.json" || fail "--every-frame replay differs from the game"

# An existing record is kept unless --force; a path that cannot be created stops the run
# before anything starts.
cp "$work/r.txt" "$work/keep.txt"
expect_status 2 "$MIRT" --headless --ticks 5 --record "$work/keep.txt" --state "$work/x.json"
grep -q -- "--force" "$work/err" || fail "the refusal does not name --force: $(cat "$work/err")"
cmp -s "$work/r.txt" "$work/keep.txt" || fail "an existing record was changed"
[ ! -e "$work/x.json" ] || fail "the run started after its record was refused"
expect_status 0 "$MIRT" --headless --ticks 5 --record "$work/keep.txt" --force
[ "$(tail -n 1 "$work/keep.txt")" = "5 end" ] || fail "--force did not replace the record"
expect_status 2 "$MIRT" --headless --ticks 5 --record "$work/no/such/dir/r.txt" --state "$work/x.json"
grep -q "no/such/dir/r.txt" "$work/err" || fail "the bad path is not named: $(cat "$work/err")"
[ ! -e "$work/x.json" ] || fail "the run started without its record"
expect_status 2 "$MIRT" --headless --ticks 5 --record "$work"

# Another world: one byte of its sky differs. Refused with both fingerprints; --force plays it.
mkdir "$work/other"
cp -r Summer CursorCross.cur "$work/other/"
printf '\x01' | dd of="$work/other/Summer/Sky.bmp" bs=1 seek=$(($(stat -c %s Summer/Sky.bmp) - 5)) \
  conv=notrunc status=none
ours=$(head -n 1 "$work/r.txt" | cut -d' ' -f4)
(
  cd "$work/other" || exit 1
  expect_status 2 "$MIRT" --headless --replay "$work/r.txt" --state "$work/x.json"
  grep -q "$ours" "$work/err" || fail "the record's fingerprint is not named: $(cat "$work/err")"
  grep -Eq "[0-9a-f]{8}.*[0-9a-f]{8}" "$work/err" || fail "two fingerprints: $(cat "$work/err")"
  [ ! -e "$work/x.json" ] || fail "another world's record was played"
  expect_status 0 "$MIRT" --headless --replay "$work/r.txt" --force --state "$work/x.json"
) || exit 1

# A record cut short in the middle of a line plays up to its last complete tick, and says so.
cut_at=$(grep -b "^350 click" "$work/r.txt" | cut -d: -f1)
head -c $((cut_at + 6)) "$work/r.txt" >"$work/cut.txt"
expect_status 0 "$MIRT" --headless --replay "$work/cut.txt" --state "$work/cut.json"
grep -q "cut short" "$work/err" || fail "the cut record is not reported: $(cat "$work/err")"
grep -q '"FrameCount":330,' "$work/cut.json" || fail "the cut record did not stop at tick 330"
"$MIRT" --headless --ticks 330 --keys "Right@0-45,Up@45-600,3@100-110,Left@300-330" \
  --click 9:275:197 --click 9:383:192 --state "$work/330.json" || fail "330 ticks"
same_state "$work/cut.json" "$work/330.json" || fail "the cut record's state differs"

# Malformed lines are named by their number; nothing is played.
bad() { # LINE-NUMBER TEXT: the record with that line replaced
  awk -v n="$1" -v t="$2" 'NR == n { print t; next } { print }' "$work/r.txt" >"$work/bad.txt"
  rm -f "$work/x.json"
  expect_status 2 "$MIRT" --headless --replay "$work/bad.txt" --state "$work/x.json"
  grep -q "bad.txt: line $1: " "$work/err" || fail "line $1 ('$2') is not named: $(cat "$work/err")"
  [ ! -e "$work/x.json" ] || fail "a malformed record was played"
}
bad 1 "mirt-record 2 crc32 00000000"
bad 3 "0 jump Up"
bad 3 "0 down Sideways"
bad 4 "1 click 320"
bad 5 "2 down Up"
bad 6 "x up Right"
# What no game could hold: ticks beyond a day of play, a second frame without a tick.
{ head -n 1 "$work/r.txt"; printf '0 activate\n1000000000 end\n'; } >"$work/long.txt"
expect_status 2 "$MIRT" --headless --replay "$work/long.txt" --state "$work/x.json"
grep -q "long.txt: line 3: .*1728000" "$work/err" || fail "a record of years: $(cat "$work/err")"
[ ! -e "$work/x.json" ] || fail "a record beyond a day was played"
{ head -n 2 "$work/r.txt"; printf '0 render\n0 render\n'; tail -n +3 "$work/r.txt"; } >"$work/bad.txt"
expect_status 2 "$MIRT" --headless --replay "$work/bad.txt"
grep -q "bad.txt: line 4: a second 'render'" "$work/err" || fail "two renders: $(cat "$work/err")"
# Text of the file in a message is quoted, cut short and escaped: a word of a megabyte is a
# short line, and an escape sequence never reaches the terminal.
{ head -n 2 "$work/r.txt"; printf '0 '; head -c 1000000 /dev/zero | tr '\0' x; printf '\n'; } \
  >"$work/bad.txt"
expect_status 2 "$MIRT" --headless --replay "$work/bad.txt"
[ "$(wc -c <"$work/err")" -lt 300 ] || fail "a message of $(wc -c <"$work/err") bytes"
grep -q "line 3: unknown event 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\.\.\.'" "$work/err" ||
  fail "the long word is not cut: $(head -c 300 "$work/err")"
{ head -n 2 "$work/r.txt"; printf '0 down \033[2J\033]0;owned\007\n'; } >"$work/bad.txt"
expect_status 2 "$MIRT" --headless --replay "$work/bad.txt"
grep -qF "unknown key '\x1b[2J\x1b]0;owned\x07'" "$work/err" || fail "not escaped: $(cat -v "$work/err")"
! LC_ALL=C grep -q "$(printf '[\001-\037]')" "$work/err" || fail "control bytes: $(cat -v "$work/err")"
# Blank lines after the end and an end without its newline are a whole record.
{ cat "$work/r.txt"; printf '\n\n'; } >"$work/blank.txt"
head -c -1 "$work/r.txt" >"$work/nonewline.txt"
for record in blank nonewline; do
  expect_status 0 "$MIRT" --headless --replay "$work/$record.txt" --state "$work/x.json"
  [ ! -s "$work/err" ] || fail "$record: $(cat "$work/err")"
  same_state "$work/a.json" "$work/x.json" || fail "$record: the replay ended in another state"
done
# A record can hold at most a day of play, so a longer run is not recorded at all.
expect_status 2 "$MIRT" --headless --ticks 1728001 --record "$work/day.txt"
grep -q -- "--record holds at most 1728000 ticks" "$work/err" || fail "$(cat "$work/err")"
[ ! -e "$work/day.txt" ] || fail "a record was started for more than a day"
# A long run (over the two seconds before the first line) shows its progress on a terminal
# (stderr), and nothing of it elsewhere.
if command -v script >/dev/null; then
  script -qec "'$MIRT' --headless --ticks 200000 --state '$work/p.json' >'$work/p.out'" \
    "$work/tty.txt" >/dev/null || fail "the run on a terminal failed"
  grep -aq "mirt: tick [0-9]* of 200000 ([0-9]*%)" "$work/tty.txt" ||
    fail "no progress on the terminal: $(cat -v "$work/tty.txt")"
  [ ! -s "$work/p.out" ] || fail "progress on stdout: $(cat -v "$work/p.out")"
fi
"$MIRT" --headless --ticks 200000 --state "$work/p.json" 2>"$work/err" || fail "long run"
[ ! -s "$work/err" ] || fail "progress written to a file: $(cat -v "$work/err")"

printf 'nothing here\n' >"$work/bad.txt"
expect_status 2 "$MIRT" --headless --replay "$work/bad.txt"
expect_status 2 "$MIRT" --headless --replay "$work/none.txt"
expect_status 2 "$MIRT" --headless --replay "$work/r.txt" --ticks 5
echo PASS
