# The window opens as "MIRT", moves to the top-left corner when activated, and Esc ends the
# program with status 0.
MIRT=$1
. "$(dirname "$0")/common.bash"
ensure_display "$@"

start_mirt
# The move on activation, waited for: a busy machine may take longer than any fixed pause.
expect_geometry "0 0 640 480"
case "$(window_name)" in
  MIRT | *" ms per frame") ;;
  *) fail "caption is '$(window_name)'" ;;
esac

xdotool key --window "$MIRT_WINDOW" Escape
expect_exit 0
echo "PASS"
