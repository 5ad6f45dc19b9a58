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
