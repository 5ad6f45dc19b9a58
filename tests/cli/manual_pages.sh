# The manual pages say what --help says: every option that --help lists has an entry in the
# page, every option the page names is one --help lists, and the page renders without a
# warning from man.
MIRT=$1
. "$(dirname "$0")/common.bash"
pages=$(cd "$(dirname "$0")/../../dist/man" && pwd)
assets="$(dirname "$MIRT")/tools/mirt-assets"

# Long options in the first column of a --help text.
help_options() { sed -n 's/^  \(-[^ ]*\).*/\1/p' | tr , '\n' | sed 's/{.*//' | grep -- '^--'; }
# Long options anywhere in a page but on lines that show the other program (pattern $2), and
# those that head an entry (the line after .TP).
page_options() { sed 's/\\-/-/g' "$1" | grep -vE -- "$2" | grep -oE -- '--[a-z][a-z-]*' | sort -u; }
entry_options() { sed 's/\\-/-/g' "$1" | sed -n '/^\.TP/{n;p}' | grep -oE -- '--[a-z][a-z-]*' | sort -u; }

check() { # page, the file holding --help's options, lines of the other program
  local page=$1 listed=$2 other=$3
  sort -u -o "$listed" "$listed"
  missing=$(comm -23 "$listed" <(entry_options "$page"))
  [ -z "$missing" ] || fail "$(basename "$page") has no entry for: $missing"
  extra=$(comm -13 "$listed" <(page_options "$page" "$other"))
  [ -z "$extra" ] || fail "$(basename "$page") names options that --help does not list: $extra"
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about $(basename "$page"): $warnings"
}

"$MIRT" --help | help_options >"$work/mirt"
[ "$(wc -l <"$work/mirt")" -gt 20 ] || fail "too few options read from mirt --help"
check "$pages/mirt.6" "$work/mirt" "mirt-assets"

"$assets" --help | help_options >"$work/assets"
subcommands=$("$assets" --help | sed -n '/^Subcommands:/,$s/^  \([a-z]\+\) .*/\1/p')
[ "$(echo $subcommands)" = "import export icon" ] || fail "subcommands: $subcommands"
for subcommand in $subcommands; do
  "$assets" "$subcommand" --help | help_options >>"$work/assets"
  grep -q "^\.SS $subcommand$" "$pages/mirt-assets.1" || fail "mirt-assets.1 has no $subcommand section"
done
check "$pages/mirt-assets.1" "$work/assets" "mirt --"
"$MIRT" --version | grep -qF "$(sed -n 's/^\.TH .*"mirt \([0-9.]*\)".*/\1/p' "$pages/mirt.6")" ||
  fail "mirt.6 is not of version $("$MIRT" --version)"
echo PASS
