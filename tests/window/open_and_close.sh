# The window opens as "MIRT", moves to the top-left corner when activated, and Esc ends the
# program with status 0.
MIRT=$1
. "$(dirname "$0")/common.bash"
ensure_display "$@"

start_mirt
sleep 0.3
geometry=$(xwininfo -id "$MIRT_WINDOW")
x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
w=$(awk '/Width:/ {print $2}' <<<"$geometry")
h=$(awk '/Height:/ {print $2}' <<<"$geometry")
[ "$x" = 0 ] && [ "$y" = 0 ] || fail "window at ($x, $y), expected (0, 0)"
[ "$w" = 640 ] && [ "$h" = 480 ] || fail "client area ${w}x${h}, expected 640x480 without borders"
case "$(window_name)" in
  MIRT | *" ms per frame") ;;
  *) fail "caption is '$(window_name)'" ;;
esac

xdotool key --window "$MIRT_WINDOW" Escape
expect_exit 0
echo "PASS"
