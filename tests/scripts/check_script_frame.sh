# The frame of the tests of a check script of scripts/, sourced after the test has named the script
# in check: a scratch folder removed at the end, the count of failures, and expect, which runs the
# check on a tree and compares its exit code and output.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

expect() {  # expect <name> <exit code> <text the output must hold> <root>
  local out rc
  out="$(bash "$check" "$4" 2>&1)"; rc=$?
  if [ "$rc" -ne "$2" ] || ! grep -qF -- "$3" <<<"$out"; then
    echo "FAIL $1: exit $rc (wanted $2), output:"; echo "$out"; failures=$((failures + 1))
  else
    echo "ok   $1"
  fi
}
