# scripts/run once it has built (scripts/start-built): started without a display it runs
# headless whenever options are given, and the paths in --screenshot, --state, --record,
# --replay and --screenshot-dir, either form, count from the folder it was started in, as does
# --world when it names a folder there; a --world NAME stays a name.
MIRT=$1
. "$(dirname "$0")/common.bash"
start="$(cd "$(dirname "$0")/../../scripts" && pwd)/start-built"
bin=$(cd "$(dirname "$MIRT")" && pwd)
[ -f "$bin/Summer/ColorMap.bmp" ] || fail "no default world next to $MIRT"
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$work/here/sub" "$work/stub"
cd "$work/here" || fail "no scratch folder"

# What a newcomer types, from a folder of their own.
"$start" "$bin" --headless --ticks 100 --screenshot out.png --state sub/s.json --record r.txt \
  >"$work/log" 2>&1 || fail "the headless run failed: $(cat "$work/log")"
[ -s out.png ] && [ -s sub/s.json ] && [ -s r.txt ] || fail "the outputs are not here: $(ls -R)"
# No display and no --headless: headless all the same; the replay is read from here.
"$start" "$bin" --replay r.txt --screenshot=again.png >"$work/log" 2>&1 ||
  fail "the replay failed: $(cat "$work/log")"
grep -q "No display found: running headless" "$work/log" || fail "no word of the headless run"
cmp -s out.png again.png || fail "the replay from here drew another frame"

# Every path option in both forms, through a stand-in program that prints what it is given.
printf '#!/usr/bin/env bash\nprintf "%%s\\n" "$@"\n' >"$work/stub/mirt"
chmod +x "$work/stub/mirt"
mkdir -p alpine
"$start" "$work/stub" --headless --screenshot a.png --state=sub/b.json --record ../c.txt \
  --replay=d.txt --screenshot-dir shots --world alpine --ticks 5 >"$work/args" ||
  fail "the stand-in did not run"
here=$(pwd -P)
expected=(--headless --screenshot "$here/a.png" "--state=$here/sub/b.json" --record "$(cd .. && pwd -P)/c.txt"
  "--replay=$here/d.txt" --screenshot-dir "$here/shots" --world "$here/alpine" --ticks 5)
diff <(printf '%s\n' "${expected[@]}") "$work/args" >&2 || fail "the paths were passed otherwise"
rmdir alpine
"$start" "$work/stub" --headless --world=alpine >"$work/args" || fail "the stand-in did not run"
[ "$(sed -n 2p "$work/args")" = "--world=alpine" ] || fail "a world's name became a path"
echo "PASS"
