# Without a display the window program says so and ends: SDL's drivers that show nothing are
# taken only when SDL_VIDEODRIVER names them, as the tests of a window without a screen do.
MIRT=$1
. "$(dirname "$0")/common.bash"
enter_default_world
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
# As an ssh session has it: without it the Wayland library says so on stderr.
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"

expect_status 1 timeout 20 "$MIRT" --ticks 5
grep -qx "mirt: no display: use --headless to run without a display" "$work/err" ||
  fail "no display: $(cat "$work/err")"

# Named, each runs its script and ends as in a window. The video libraries behind a window keep
# memory to the end, which the sanitizer tree would report as leaks, as the window tests know.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
for driver in offscreen dummy; do
  SDL_VIDEODRIVER=$driver expect_status 0 timeout 20 "$MIRT" --ticks 5 --keys Up@0-5 --no-status
done
echo PASS
