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
    MIRT_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
  fi
}

# Starts mirt, with the given options, in the folder that holds the default world; sets
# MIRT_PID and MIRT_WINDOW.
start_mirt() {
  cd "$(dirname "$MIRT")" || fail "no folder for $MIRT"
  "$MIRT" "$@" >"$TMPDIR_TEST/mirt.out" 2>&1 &
  MIRT_PID=$!
  MIRT_WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --pid "$MIRT_PID" 2>/dev/null | head -n 1)
  [ -n "$MIRT_WINDOW" ] || fail "no window appeared: $(cat "$TMPDIR_TEST/mirt.out")"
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
  [ "$status" -eq "$want" ] || fail "exit status $status, expected $want: $(cat "$TMPDIR_TEST/mirt.out")"
}

TMPDIR_TEST=$(mktemp -d)
trap 'rm -rf "$TMPDIR_TEST"' EXIT
