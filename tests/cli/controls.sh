# The controls say the same everywhere a player reads them: --help prints the program's own
# list (src/app/Controls.cpp), and the manual page's KEYS, the Windows README's Keys and the
# README's Controls table each name every key, mouse and pad control that --help names and none
# that it does not; the page's key list names none that it does not.
MIRT=$1
. "$(dirname "$0")/common.bash"
root=$(cd "$(dirname "$0")/../.." && pwd)

# Key columns in, the names in them out, one a line: "Up, Down or W, S (left stick, d-pad)"
# gives Up, Down, W, S, left stick and d-pad.
names() { sed 's/ or /,/g; s/[()]/,/g' | tr ',' '\n' | sed 's/^ *//; s/ *$//' | grep -v '^$' | sort -u; }
# The first column of a list whose lines are two spaces, the keys, two or more spaces, the action.
first_column() { sed -n 's/^  \([^ ].*\)/\1/p' | sed -E 's/  +.*//'; }

check() { # what, the file of its names
  local what=$1 listed=$2
  [ -s "$listed" ] || fail "no controls read from $what"
  missing=$(comm -23 "$work/help" "$listed")
  [ -z "$missing" ] || fail "$what lacks: $(echo $missing)"
  extra=$(comm -13 "$work/help" "$listed")
  [ -z "$extra" ] || fail "$what names controls the program does not have: $(echo $extra)"
}

"$MIRT" --help | sed -n '/^Controls in the window/,/^[^ ]/p' | first_column | names >"$work/help"
for control in Up Down W A S D 1 2 3 click R Esc F11 Alt+Enter F12 "left stick" A Back; do
  grep -qxF -- "$control" "$work/help" || fail "--help's controls lack $control"
done

sed -n '/^\.SH KEYS/,/^\.SH OPTIONS/p' "$root/dist/man/mirt.6" | sed -n '/^\.TP/{n;p}' |
  sed -E 's/\\-/-/g; s/^\.(BR|B) //; s/"//g' | names >"$work/man"
check mirt.6 "$work/man"

sed 's/\r$//' "$root/dist/windows/README.txt" | sed -n '/^Keys$/,/^What is in the folder$/p' |
  first_column | names >"$work/windows"
check "the Windows README.txt" "$work/windows"

sed -n '/^## Controls$/,/^## /p' "$root/README.md" | grep '^| ' | sed 1d |
  awk -F'|' '{print $2 "," $3}' | names >"$work/readme"
check README.md "$work/readme"

# The page: its keys, its arrows written as arrows.
grep -o '<kbd>[^<]*</kbd>' "$root/web/page.html" | sed 's/<[^>]*>//g' |
  sed 's/↑/Up/; s/↓/Down/; s/←/Left/; s/→/Right/' | sort -u >"$work/page"
[ -s "$work/page" ] || fail "no keys read from web/page.html"
extra=$(comm -13 "$work/help" "$work/page")
[ -z "$extra" ] || fail "web/page.html names keys the program does not have: $(echo $extra)"
echo PASS
