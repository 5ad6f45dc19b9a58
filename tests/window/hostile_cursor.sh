# A folder in place of CursorCross.cur: the window still opens with the default arrow, one
# warning line says why, and Esc ends the program with status 0.
MIRT=$1
. "$(dirname "$0")/common.bash"
ensure_display "$@"

world=$(dirname "$MIRT")
cp -r "$world/Summer" "$TMPDIR_TEST/" || fail "cannot copy the default world"
mkdir "$TMPDIR_TEST/CursorCross.cur"
ln -s "$MIRT" "$TMPDIR_TEST/mirt"
MIRT=$TMPDIR_TEST/mirt
start_mirt
sleep 0.3
xdotool key --window "$MIRT_WINDOW" Escape
expect_exit 0
grep -qx "mirt: CursorCross.cur: is a folder, not a file; using the default arrow" \
  "$TMPDIR_TEST/mirt.err" || fail "no warning about the cursor: $(cat "$TMPDIR_TEST/mirt.err")"
echo PASS
