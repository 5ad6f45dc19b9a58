# A hostile world folder: a folder, a FIFO or an endless device in a picture's place is refused
# at once by name with status 1; --ticks reads 010 as ten; a player who ran off the map comes
# back when driven toward it.
MIRT=$1
. "$(dirname "$0")/common.bash"
world=$(dirname "$MIRT")
[ -f "$world/Summer/ColorMap.bmp" ] || fail "no default world next to $MIRT"
cp -r "$world/Summer" "$world/CursorCross.cur" "$work/"
cd "$work" || fail "no scratch folder"

for name in ColorMap.bmp ZMap.bmp Tree.bmp Sky.bmp; do
  mv "Summer/$name" "$work/$name.good"
  for kind in folder fifo device; do
    case $kind in
      folder) mkdir "Summer/$name" ;;
      fifo) mkfifo "Summer/$name" ;;
      device) ln -s /dev/zero "Summer/$name" ;;
    esac
    timeout 60 "$MIRT" --headless --ticks 1 --state state.json >out 2>err
    status=$?
    [ "$status" -eq 1 ] || fail "$kind as $name: status $status, expected 1"
    [ "$(wc -l <err)" -eq 1 ] || fail "$kind as $name: not one line: $(cat err)"
    grep -q "^mirt: Summer/$name: " err || fail "$kind as $name is not named: $(cat err)"
    [ ! -e state.json ] || fail "$kind as $name: a state was written"
    rm -rf "Summer/$name"
  done
  mv "$work/$name.good" "Summer/$name"
done

# Leading zeros do not make a number octal.
"$MIRT" --headless --ticks 010 --state state.json || fail "--ticks 010 failed"
grep -q '"FrameCount":10,' state.json || fail "--ticks 010 did not run ten ticks"

# Driving along +Y, the player runs over the edge at Y = 1 where the ground falls away (the edge
# holds only an actor on the ground ahead) and is outside at tick 600; the turn then points it
# back, and it drives home instead of being bounced further out at every step.
player_y() { grep -o '"Slot":0,[^}]*' state.json | head -n 1 | grep -o '"Y":[-0-9.e]*' | head -n 1 | cut -d: -f2; }
keys="Up@0-700,Left@600-620"
"$MIRT" --headless --ticks 600 --keys "$keys" --state state.json || fail "run to tick 600"
awk -v y="$(player_y)" 'BEGIN { exit !(y > 1) }' || fail "the player is not off the map: Y $(player_y)"
"$MIRT" --headless --ticks 700 --keys "$keys" --state state.json || fail "run to tick 700"
awk -v y="$(player_y)" 'BEGIN { exit !(y >= 0 && y <= 1) }' ||
  fail "the player did not come back onto the map: Y $(player_y)"
echo PASS
