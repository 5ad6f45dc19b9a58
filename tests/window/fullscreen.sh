# Fullscreen on a 1920 x 1080 screen: the frame at scale 2 centred in black, F11 and Alt+Enter
# leave and enter it. Fullscreen asks the window manager, so a small one runs here.
MIRT=$1
MIRT_SCREEN=1920x1080x24
. "$(dirname "$0")/common.bash"
ensure_display "$@"

command -v evilwm >/dev/null || fail "evilwm is missing (scripts/deps installs it)"
evilwm -fn fixed -bw 0 >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; rm -rf "$TMPDIR_TEST"' EXIT
sleep 0.5

start_mirt --scale 2 --fullscreen --screenshot-dir "$TMPDIR_TEST"
expect_geometry "0 0 1920 1080"
wait_for_frames

freeze_mirt
xwd -silent -id "$MIRT_WINDOW" >"$TMPDIR_TEST/grab.xwd" || fail "cannot grab the window"
shot=$(screenshot_key)
[ -f "$shot" ] || fail "F12 wrote no file: '$shot'"
# (1920 - 2 * 640) / 2 = 320 and (1080 - 2 * 380) / 2 = 160.
"$GRAB_COMPARE" "$TMPDIR_TEST/grab.xwd" "$shot" 2 320 160 black ||
  fail "fullscreen does not show the frame at scale 2 centred in black"
kill "$OTHER_PID"

xdotool windowfocus --sync "$MIRT_WINDOW"
xdotool key F11
expect_geometry "0 0 1280 960"
xdotool key alt+Return
expect_geometry "0 0 1920 1080"
xdotool key F11
expect_geometry "0 0 1280 960"
xdotool key Escape
expect_exit 0
echo "PASS"
