# World names on the terminal: --list-worlds and the error for an unknown --world show a name
# with control or non-ASCII bytes as \xHH in quotes, so that none clears the terminal or splits
# the line, and the error names at most 20 worlds and says how many more there are.
MIRT=$1
. "$(dirname "$0")/common.bash"
home=$(cd "$(dirname "$MIRT")" && pwd)
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
worlds="$XDG_DATA_HOME/mirt/worlds"
add_world() { mkdir -p "$worlds/$1" && ln -s "$home/Summer" "$worlds/$1/Summer"; }
raw_bytes() { LC_ALL=C grep -c $'[\x01-\x08\x0b-\x1f\x7f-\xff]' "$1"; }
cd "$work" || fail "no scratch folder"

while IFS='|' read -r name shown; do
  add_world "$(printf "$name")"
  "$MIRT" --list-worlds >"$work/list" || fail "--list-worlds with $shown"
  [ "$(raw_bytes "$work/list")" -eq 0 ] || fail "--list-worlds shows $shown raw: $(cat -v "$work/list")"
  [ "$(wc -l <"$work/list")" -eq 1 ] || fail "--list-worlds splits $shown: $(cat -v "$work/list")"
  [ "$(cut -d' ' -f1 "$work/list")" = "$shown" ] || fail "--list-worlds: $(cat -v "$work/list")"
  expect_status 1 "$MIRT" --world "$(printf "$name")x"
  [ "$(raw_bytes "$work/err")" -eq 0 ] || fail "--world shows $shown raw: $(cat -v "$work/err")"
  grep -qF "(known: $shown;" "$work/err" || fail "--world: $(cat -v "$work/err")"
  rm -rf "$worlds"
done <<'CASES'
clear\033[2J|'clear\x1b[2J'
high\377byte|'high\xffbyte'
new\nline|'new\x0aline'
back\\slash|'back\\slash'
plain|plain
CASES

# Thousands of worlds: the error names the first 20.
for i in $(seq 1000 1299); do add_world "w$i"; done
expect_status 1 "$MIRT" --world nosuch
grep -qF "(known: w1000, w1001," "$work/err" || fail "the first worlds are not named: $(cat "$work/err")"
grep -qF ", w1019 and 280 more; see mirt --list-worlds)" "$work/err" ||
  fail "the list is not cut at 20: $(head -c 300 "$work/err")"
[ "$("$MIRT" --list-worlds | wc -l)" -eq 300 ] || fail "--list-worlds does not list all 300"
echo PASS
