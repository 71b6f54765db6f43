#!/usr/bin/env bash
# The built-in effect plug-ins reach the host through the plug-in interface; every include of theirs
# (and their frame's) of a header outside effects/, plugins/sdk/ and os/ stands in the table of
# src/effects/README.md with its reason. The check passes on the repository and fails, naming the
# file and header, on an include the table lacks and on a row that names an include no longer there.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# "file header" for every such include under <effects folder>, the file named from there.
includes() {
  (cd "$1" && grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/[^"]+"' \
     --include='*.cpp' --include='*.h' . | grep -v '^\./runner/') |
    sed -E 's|^\./([^:]+):[^"]*"([^"]+)".*|\1 \2|' | grep -vE ' (effects|plugins/sdk|os)/' | sort -u
}

# "file header" for every file a row of the table in <effects folder>/README.md names.
listed() {
  grep -E '^\| `[^`]+\.h` \|' "$1/README.md" | while IFS='|' read -r _ header files _; do
    header="$(sed -E 's/^ *`([^`]+)` *$/\1/' <<<"$header")"
    grep -oE '`[^`]+`' <<<"$files" | tr -d '`' | while read -r file; do echo "$file $header"; done
  done | sort -u
}

# Prints every fault of <effects folder>; exit 1 when there is one.
reaches() {
  local actual documented bad=0
  actual="$(includes "$1")"
  documented="$(listed "$1")"
  [ -n "$actual" ] || { echo "no include of a host unit found under $1"; return 1; }
  while read -r file header; do
    [ -n "$file" ] && { echo "$file includes $header, which the table does not list"; bad=1; }
  done < <(comm -23 <(echo "$actual") <(echo "$documented"))
  while read -r file header; do
    [ -n "$file" ] && { echo "the table lists $file with $header, which it does not include"; bad=1; }
  done < <(comm -13 <(echo "$actual") <(echo "$documented"))
  [ "$bad" -eq 0 ] && echo "$(wc -l <<<"$actual") includes of host units, each listed"
  return "$bad"
}

expect() {  # expect <name> <exit code> <text the output must hold> <effects folder>
  local out rc
  out="$(reaches "$4" 2>&1)"; rc=$?
  if [ "$rc" -ne "$2" ] || ! grep -qF -- "$3" <<<"$out"; then
    echo "FAIL $1: exit $rc (wanted $2), output:"; echo "$out"; failures=$((failures + 1))
  else
    echo "ok   $1"
  fi
}

expect "every reach of the repository's plug-ins is listed" 0 "each listed" "$here/src/effects"

cp -r "$here/src/effects" "$work/planted"
printf '#include "layers/stack/layer_stack.h"\n' >> "$work/planted/anim/anim_plugin.cpp"
expect "an unlisted include of a host unit fails" 1 \
  "anim/anim_plugin.cpp includes layers/stack/layer_stack.h, which the table does not list" "$work/planted"

cp -r "$here/src/effects" "$work/gone"
sed -i '/#include "image\/undo\/undo_store.h"/d' "$work/gone/blur/depth_of_field.cpp"
expect "a row naming an include that is gone fails" 1 \
  "the table lists blur/depth_of_field.cpp with image/undo/undo_store.h, which it does not include" "$work/gone"

[ "$failures" -eq 0 ]
