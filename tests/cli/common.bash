# Shared set-up of the command-line tests, sourced first by each with MIRT naming the program:
# fail, a scratch folder $work removed at exit, and the helpers most of them use.

fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Goes into the program's folder, which holds the default world the tests run on.
enter_default_world() {
  cd "$(dirname "$MIRT")" || fail "no folder for $MIRT"
  [ -f Summer/ColorMap.bmp ] || fail "no default world next to $MIRT"
}

# WANT COMMAND...: runs the command (its output into $work/out, its errors into $work/err) and
# fails unless it ends with status WANT, having written at most one line of error.
expect_status() {
  local want=$1; shift
  "$@" >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" -eq "$want" ] || fail "'$*' gave status $status, expected $want: $(cat "$work/err")"
  [ "$(wc -l <"$work/err")" -le 1 ] || fail "'$*' wrote more than one line: $(cat "$work/err")"
}

# strip_caption: a --state file without its measured caption.
. "$(dirname "${BASH_SOURCE[0]}")/../state.bash"
