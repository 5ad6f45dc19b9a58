# The game in a real window: frames start, the caption shows the frame time, Up and Left
# change the picture, a click is taken, and Esc ends the program with status 0.
MIRT=$1
. "$(dirname "$0")/common.bash"
ensure_display "$@"

[ -f "$(dirname "$MIRT")/Summer/ColorMap.bmp" ] || fail "no default world next to $MIRT"
start_mirt

for _ in $(seq 1 100); do
  case "$(window_name)" in *" ms per frame") break ;; esac
  sleep 0.1
done
case "$(window_name)" in
  *[0-9]" ms per frame") ;;
  *) fail "the caption never showed the frame time: '$(window_name)'" ;;
esac

snapshot() { xwd -silent -id "$MIRT_WINDOW" | md5sum | cut -d' ' -f1; }
before=$(snapshot)
# Held until the picture changes: a busy machine may run no tick in a given second.
xdotool keydown Up keydown Left
for _ in $(seq 1 100); do
  sleep 0.1
  after=$(snapshot)
  [ "$before" != "$after" ] && break
done
xdotool keyup Up keyup Left
[ "$before" != "$after" ] || fail "the picture did not change in ten seconds of driving"

xdotool mousemove --window "$MIRT_WINDOW" 320 250 click 1
sleep 0.2
kill -0 "$MIRT_PID" 2>/dev/null || fail "mirt ended after a click"
xdotool key Escape
expect_exit 0
echo "PASS"
