# mirt-assets' --seed and --name: a seed is what the page takes (1 to 20 decimal digits for a
# number below 2^64), so one seed is one world on both; a --name that is no plain folder name
# or holds a control character is refused. Each refusal is one line, status 2, nothing written.
MIRT=$1
. "$(dirname "$0")/common.bash"
assets="$(cd "$(dirname "$MIRT")" && pwd)/tools/mirt-assets"
export XDG_DATA_HOME="$work/data"
mkdir -p "$work/here"
cd "$work/here" || fail "no scratch folder"

for seed in -1 -2 18446744073709551616 99999999999999999999999 "" 000000000000000000001 " 5" +5 \
  0x10 1e3 5.0; do
  expect_status 2 "$assets" --seed "$seed" --preview p.png
  grep -qx -- "mirt-assets: --seed: expected a whole number from 0 to 18446744073709551615 (see mirt-assets --help)" \
    "$work/err" || fail "--seed '$seed': $(cat "$work/err")"
done
"$assets" --seed 18446744073709551615 --preview "$work/most.png" || fail "the largest seed"
"$assets" --seed 10 --preview "$work/ten.png" || fail "seed 10"
"$assets" --seed 00000000000000000010 --preview "$work/zeros.png" || fail "seed 10 with zeros"
cmp -s "$work/ten.png" "$work/zeros.png" || fail "leading zeros give another world"

for name in "" . .. a/b $'new\nline' $'tab\there' $'esc\e[2J' $'del\x7f'; do
  expect_status 2 "$assets" --name "$name"
  grep -q -- "--name" "$work/err" || fail "--name '$name' is not named: $(cat -v "$work/err")"
  LC_ALL=C grep -q $'[\x01-\x1f\x7f]' "$work/err" && fail "--name shown raw: $(cat -v "$work/err")"
done
[ -z "$(ls -A "$work/here")" ] && [ ! -e "$XDG_DATA_HOME" ] || fail "a refusal wrote: $(ls -AR "$work")"
echo PASS
