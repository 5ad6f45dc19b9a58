# --pictures, as the menu entry starts mirt: F12 saves into the pictures folder, not the
# current one; --screenshot-dir still says where when given.
MIRT=$1
. "$(dirname "$0")/common.bash"
ensure_display "$@"

export HOME="$TMPDIR_TEST/home"
unset XDG_PICTURES_DIR XDG_CONFIG_HOME
mkdir -p "$HOME/Pictures" "$HOME/.config" "$HOME/Bilder" "$TMPDIR_TEST/other"
before=$(ls "$(dirname "$MIRT")" | grep -c '^mirt-[0-9]')

start_mirt --pictures
wait_for_frames
shot=$(screenshot_key)
case "$shot" in "$HOME/Pictures"/mirt-[0-9]*-[0-9]*.png) ;; *) fail "F12 printed '$shot'" ;; esac
[ -f "$shot" ] || fail "F12 wrote no file at $shot"
xdotool key --window "$MIRT_WINDOW" Escape
expect_exit 0

# The folder that user-dirs.dirs names comes first, and --screenshot-dir before everything.
echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$HOME/.config/user-dirs.dirs"
start_mirt --pictures
wait_for_frames
case "$(screenshot_key)" in "$HOME/Bilder"/mirt-*.png) ;; *) fail "user-dirs.dirs was not read" ;; esac
xdotool key --window "$MIRT_WINDOW" Escape
expect_exit 0
start_mirt --pictures --screenshot-dir "$TMPDIR_TEST/other"
wait_for_frames
case "$(screenshot_key)" in "$TMPDIR_TEST/other"/mirt-*.png) ;; *) fail "--screenshot-dir lost" ;; esac
xdotool key --window "$MIRT_WINDOW" Escape
expect_exit 0
[ "$(ls "$(dirname "$MIRT")" | grep -c '^mirt-[0-9]')" = "$before" ] ||
  fail "F12 saved into the current folder"
echo "PASS"
