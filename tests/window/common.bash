# Shared helpers for the real-window tests: an Xvfb display and a running mirt.
# Sourced by the test scripts; expects MIRT to name the program.

# The video start-up of SDL (dbus, X11, GL loaders) leaves small allocations that the leak
# checker reports at exit; the program's own memory is checked by the unit tests instead.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs the calling script again inside its own Xvfb display, once.
ensure_display() {
  if [ -z "${MIRT_UNDER_XVFB:-}" ]; then
    command -v xvfb-run >/dev/null || fail "xvfb-run is missing (scripts/deps installs it)"
    MIRT_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 ${MIRT_SCREEN:-1024x768x24}" bash "$0" "$@"
  fi
}

# Starts mirt with the given options in the folder that holds the default world; sets
# MIRT_PID and MIRT_WINDOW. Its standard output goes to mirt.out, its errors to mirt.err.
start_mirt() {
  cd "$(dirname "$MIRT")" || fail "no folder for $MIRT"
  "$MIRT" "$@" >"$TMPDIR_TEST/mirt.out" 2>"$TMPDIR_TEST/mirt.err" &
  MIRT_PID=$!
  MIRT_WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --pid "$MIRT_PID" 2>/dev/null | head -n 1)
  [ -n "$MIRT_WINDOW" ] || fail "no window appeared: $(cat "$TMPDIR_TEST/mirt.err")"
  xdotool windowfocus --sync "$MIRT_WINDOW" || fail "cannot focus the window"
}

window_name() { xdotool getwindowname "$MIRT_WINDOW"; }

# Waits for mirt to end and checks its exit status.
expect_exit() {
  local want=$1 status
  for _ in $(seq 1 100); do
    kill -0 "$MIRT_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$MIRT_PID" 2>/dev/null && { kill "$MIRT_PID"; fail "mirt did not end"; }
  wait "$MIRT_PID"
  status=$?
  [ "$status" -eq "$want" ] || fail "exit status $status, expected $want: $(cat "$TMPDIR_TEST/mirt.err")"
}

TMPDIR_TEST=$(mktemp -d)
trap 'rm -rf "$TMPDIR_TEST"' EXIT

# Client area of the window as "X Y WIDTH HEIGHT".
client_geometry() {
  xwininfo -id "$MIRT_WINDOW" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# Waits until the client area reads "X Y WIDTH HEIGHT".
expect_geometry() {
  for _ in $(seq 1 50); do
    [ "$(client_geometry)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "client area at $(client_geometry), expected $1"
}

# Waits until the first frame is on screen (the caption shows the frame time).
wait_for_frames() {
  for _ in $(seq 1 100); do
    case "$(window_name)" in *" ms per frame") return 0 ;; esac
    sleep 0.1
  done
  fail "the caption never showed the frame time: '$(window_name)'"
}

# Gives the focus to another window, so mirt's timer stops and its frame stands still.
freeze_mirt() {
  xclock -geometry 40x40-0-0 >/dev/null 2>&1 &
  OTHER_PID=$!
  OTHER_WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --pid "$OTHER_PID" 2>/dev/null | head -n 1)
  [ -n "$OTHER_WINDOW" ] || fail "no second window to take the focus"
  xdotool windowfocus --sync "$OTHER_WINDOW" || fail "cannot focus the second window"
  # Off the screen it keeps the focus without covering any of mirt.
  xdotool windowmove "$OTHER_WINDOW" 4000 4000
  sleep 0.3
}

# F12 sent to mirt (which need not have the focus); prints the path mirt reports.
screenshot_key() {
  local before
  before=$(wc -l <"$TMPDIR_TEST/mirt.out")
  xdotool key --window "$MIRT_WINDOW" F12
  for _ in $(seq 1 50); do
    [ "$(wc -l <"$TMPDIR_TEST/mirt.out")" -gt "$before" ] && break
    sleep 0.1
  done
  sed -n "$((before + 1))p" "$TMPDIR_TEST/mirt.out"
}

GRAB_COMPARE="$(dirname "$MIRT")/tests/mirt-grab-compare"

# strip_caption: a --state FILE without its measured caption.
. "$(dirname "${BASH_SOURCE[0]}")/../state.bash"
# The creatures left in a --state FILE, as the caption of its button.
count() { grep -o '"Button1Caption":"[0-9]*"' "$1"; }

# FILE.json: the world the running game's record $REC so far ends in, replayed headless while
# $OTHER_WINDOW has the focus, so that the game stands still meanwhile.
replay_so_far() {
  xdotool windowfocus --sync "$OTHER_WINDOW"
  sleep 0.5
  (cd "$(dirname "$MIRT")" && "$MIRT" --headless --replay "$REC" --state "$1" 2>/dev/null) ||
    fail "headless replay of the record so far failed"
}

# MIN MARGIN: the largest creature in the frame of $T/still.json as "X Y SIZE" in 640 x 380
# frame pixels, at least MIN pixels large and more than MARGIN pixels inside the frame's
# edges; nothing when there is none.
find_target() {
  grep -o '{"Slot":[0-9]*,"Active":1,[^{}]*"Image":"UnitImage[1-4]"}' "$T/still.json" |
    sed -E 's/.*"ScreenX":(-?[0-9]+),"ScreenY":(-?[0-9]+),"ScreenSize":([0-9]+).*/\1 \2 \3/' |
    awk -v min="$1" -v m="$2" '$3 >= min && $1 > m && $1 < 640 - m && $2 > m && $2 < 380 - m' |
    sort -k3 -n -r | head -n 1
}

# MIN MARGIN TO_WINDOW: clicks a creature of the running game away, $before creatures being
# left in $T/still.json. Idle, the world after t ticks is the same however the ticks were
# timed, so clicks over the creature that a replay of the record so far shows land within a
# tick or two of it. A creature may walk out from under them on a busy machine, so a replay
# judges each of three tries. TO_WINDOW X Y prints the window point over frame pixel (X, Y).
click_a_creature_away() {
  local min=$1 margin=$2 to_window=$3 try target x y size q point fx fy px py
  for try in 1 2 3; do
    target=$(find_target "$min" "$margin")
    [ -n "$target" ] || fail "no creature in the frame to click on (try $try)"
    read -r x y size <<<"$target"
    xdotool windowfocus --sync "$MIRT_WINDOW"
    q=$((size / 4))
    for point in "$x $y" "$x $((y + q))" "$((x - q)) $y" "$((x + q)) $y" "$x $((y - q))"; do
      read -r fx fy <<<"$point"
      read -r px py <<<"$("$to_window" "$fx" "$fy")"
      xdotool mousemove --window "$MIRT_WINDOW" "$px" "$py" click 1
    done
    replay_so_far "$T/still.json"
    [ "$(count "$T/still.json")" != "$before" ] && return 0
  done
  fail "no creature was removed by the clicks in three tries"
}

# WHAT: once the game has closed, it has removed a creature and a headless replay of its
# record ends in the same world; WHAT names the game in the failure.
expect_replay_agrees() {
  [ "$(count "$T/game.json")" != "$before" ] || fail "the game ended with every creature"
  (cd "$(dirname "$MIRT")" && "$MIRT" --headless --replay "$REC" --state "$T/replayed.json") ||
    fail "the headless replay failed"
  diff <(strip_caption "$T/game.json") <(strip_caption "$T/replayed.json") >/dev/null ||
    fail "the headless replay picked otherwise than $1"
}
