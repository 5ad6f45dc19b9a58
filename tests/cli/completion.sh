# Bash completion: every option that --help lists completes, and option values complete to
# world names, styles and sizes.
MIRT=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dist=$(cd "$(dirname "$0")/../../dist/completions" && pwd)
bin=$(cd "$(dirname "$MIRT")" && pwd)
[ -f /usr/share/bash-completion/bash_completion ] || fail "bash-completion is missing (scripts/deps installs it)"

# A user world to find by name, and the programs under their own names on the PATH.
export XDG_DATA_HOME="$work/data" HOME="$work"
mkdir -p "$work/bin" "$XDG_DATA_HOME/mirt/worlds/peaks/Summer"
cp "$bin"/Summer/*.bmp "$XDG_DATA_HOME/mirt/worlds/peaks/Summer/"
ln -s "$bin/$(basename "$MIRT")" "$work/bin/mirt"
ln -s "$bin/tools/mirt-assets" "$work/bin/mirt-assets"
export PATH="$work/bin:$PATH"

# Prints the completions of a command line, the word under the cursor last.
complete_line() {
  bash -c 'source /usr/share/bash-completion/bash_completion
    source "$0/mirt"; source "$0/mirt-assets"
    COMP_LINE="$1"; COMP_POINT=${#COMP_LINE}; read -ra COMP_WORDS <<<"$COMP_LINE"
    [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    if [ "${COMP_WORDS[0]}" = mirt ]; then _mirt; else _mirt_assets; fi
    printf "%s\n" "${COMPREPLY[@]}"' "$dist" "$1" | sort
}
expect() { # command line, expected completions (space-separated)
  local got
  got=$(complete_line "$1" | tr '\n' ' ')
  [ "$got" = "$2 " ] || fail "'$1' completes to '$got', expected '$2'"
}
expect "mirt --world pe" "peaks"
expect "mirt --scr" "--screenshot --screenshot-dir"
expect "mirt --scale a" "auto"
expect "mirt --detail a" "auto"
expect "mirt --aspect 21" "21:9"
expect "mirt-assets --style c" "canyon"
expect "mirt-assets ic" "icon"
expect "mirt-assets icon --size 25" "256"
expect "mirt-assets import --se" "--seamless --seed"

help_options() { sed -n 's/^  \(-[^ ]*\).*/\1/p' | tr , '\n' | sed 's/{.*//' | grep -- '^--' | sort -u; }
missing=$(comm -23 <(mirt --help | help_options) <(complete_line "mirt --"))
[ -z "$missing" ] || fail "mirt's completion lacks: $missing"
for command in "" import export icon; do
  missing=$(comm -23 <(mirt-assets $command --help | help_options) \
    <(complete_line "mirt-assets $command --"))
  [ -z "$missing" ] || fail "mirt-assets $command's completion lacks: $missing"
done
echo PASS
