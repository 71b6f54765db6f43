#!/usr/bin/env bash
# The layers of the code and their check. LAYERS lists every folder of src/ that builds a library,
# lowest first: a file may include only headers of its own layer and of the layers before it. A
# call upward goes through a hook that the higher unit's set-up fills. The build reads the same list
# (--list) to make one library per layer whose include root holds only that layer and those below,
# so an upward include does not compile either. SIBLINGS marks rooms of the list that stand side by
# side: none of them includes another of its group, though the list puts one before the other.
#
#   check_layers.sh [ROOT]   checks ROOT/src (default: the repository), lists every fault, exit 1
#   check_layers.sh --list   prints the layers, one per line
set -euo pipefail

LAYERS=(
  os
  gui/surface gui/text gui/draw gui/windows gui/controls gui/interaction gui/shell gui/dialogs
  image/kernels image/memory image/records image/undo image/documents
  app/config app/ui app/resources app/run app/dialogs
  render/kernels render/compositor render/canvas render/overlays color
  liveeffects plugins/sdk plugins/host plugins/files
  layers/stack layers/selection layers/clipboard layers/window
  tools/text tools/paint tools/brushfx tools/shapes tools/paths tools/crop tools/dispatch
  formats/exif formats/frame formats/native formats/png formats/jpeg formats/tiff formats/hdr formats/psd formats/misc formats/small
  formats/bmp formats/gif formats/pcx formats/tga formats/netpbm
  effects/frame effects/blur effects/lighting effects/extras effects/texture effects/other effects/video
  effects/deform effects/art effects/render effects/weather effects/anim effects/runner
  adjust/tones adjust/color adjust/styles commands panels/tools panels/colors panels/windows
  menu services/web services/gallery services/import services/help services/print services/devices services/online
  program
)

# Sibling rooms, one group a line: the plug-ins of one kind and the services know nothing of each
# other, only of the layers below their group (the frame they register through, the EXIF reader).
# SIBLING_REACHES names the one include between siblings that the code documents, as "from>to":
# Unsharp mask (effects/other/) blurs with the Gaussian blur's passes (effects/blur/).
SIBLINGS=(
  "formats/native formats/png formats/jpeg formats/tiff formats/hdr formats/psd formats/misc formats/small formats/bmp formats/gif formats/pcx formats/tga formats/netpbm"
  "effects/blur effects/lighting effects/extras effects/texture effects/other effects/video effects/deform effects/art effects/render effects/weather effects/anim"
  "services/web services/gallery services/import services/help services/print services/devices services/online"
)
SIBLING_REACHES=("effects/other>effects/blur")

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${LAYERS[@]}"
  exit 0
fi

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
src="$root/src"
[ -d "$src" ] || { echo "check_layers: no folder $src" >&2; exit 2; }

# awk reads every source file once: it notes the file's layer and checks each include of a project
# header, quoted or in angle brackets.
cd "$src"
mapfile -t files < <(find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) | sed 's|^\./||' | sort)
[ ${#files[@]} -gt 0 ] || exit 0
siblings="$(printf '%s;' "${SIBLINGS[@]}")"
awk -v layers="${LAYERS[*]}" -v siblings="$siblings" -v reaches="${SIBLING_REACHES[*]}" '
  BEGIN {
    n = split(layers, list, " ")
    for (i = 1; i <= n; ++i) {
      index_of[list[i]] = i
      if (slash = index(list[i], "/")) split_tops[substr(list[i], 1, slash - 1)] = 1
    }
    # group_of[room]: the number of its sibling group. A room the list lacks is a fault of the list.
    g = split(siblings, groups, ";")
    for (i = 1; i <= g; ++i) {
      m = split(groups[i], rooms, " ")
      for (j = 1; j <= m; ++j) {
        if (!(rooms[j] in index_of)) { print "SIBLINGS names " rooms[j] ", which is not in the layer list"; bad = 1 }
        group_of[rooms[j]] = i
      }
    }
    r = split(reaches, pairs, " ")
    for (i = 1; i <= r; ++i) {
      split(pairs[i], ends, ">")
      if (!(ends[1] in group_of) || !(ends[2] in group_of) || group_of[ends[1]] != group_of[ends[2]]) {
        print "SIBLING_REACHES names " pairs[i] ", which joins no two rooms of one group"; bad = 1
      }
      reach[pairs[i]] = 1
    }
  }
  # The layer of a path: the longest listed folder that holds it; "" when none.
  function layer_of(path,   best, l) {
    best = ""
    for (l in index_of)
      if (index(path, l "/") == 1 && length(l) > length(best)) best = l
    return best
  }
  function top_of(path,   t) { t = path; sub(/\/.*/, "", t); return t }
  FNR == 1 {
    f = FILENAME; mine = layer_of(f)
    if (f != "main.cpp" && mine == "") {
      if (f !~ /\//) print "src/" f ": only main.cpp may lie directly in src/"
      else if (top_of(f) in split_tops) print "src/" f ": lies in " top_of(f) "/ but in none of its layer folders"
      else print "src/" f ": lies in " top_of(f) "/, which is not in the layer list"
      bad = 1
    }
  }
  f == "main.cpp" || mine == "" { next }
  /^[ \t]*#[ \t]*include[ \t]*["<]/ {
    inc = $0; sub(/^[^"<]*["<]/, "", inc); sub(/[">].*$/, "", inc)
    angle = ($0 ~ /^[ \t]*#[ \t]*include[ \t]*</)
    shown = angle ? "<" inc ">" : "\"" inc "\""
    # An include without a folder names a file beside the includer (or a system header), not
    # another layer.
    if (inc !~ /\//) next
    # A path whose first folder is one of src/ is a project header, in either form; any other in
    # angle brackets is a system or library header (<SDL.h>, <sys/stat.h>, <gtest/gtest.h>).
    project = (top_of(inc) in split_tops) || (top_of(inc) in index_of)
    if (angle && !project) next
    theirs = layer_of(inc)
    if (theirs == "") {
      if (project) {
        print "src/" f ":" FNR ": includes " shown ", which lies in no layer folder"; bad = 1
      }
      next
    }
    if (index_of[theirs] > index_of[mine]) {
      print "src/" f ":" FNR ": layer " mine " includes " shown " of the later layer " theirs
      bad = 1
    } else if (theirs != mine && (mine in group_of) && (theirs in group_of) && group_of[theirs] == group_of[mine] &&
               !((mine ">" theirs) in reach)) {
      print "src/" f ":" FNR ": layer " mine " includes " shown " of its sibling " theirs
      bad = 1
    }
  }
  END { exit bad }
' "${files[@]}" || {
  echo "check_layers: upward, sibling or misplaced includes (layers, lowest first: ${LAYERS[*]})" >&2
  exit 1
}
echo "check_layers: ${#files[@]} files, no upward include, none between siblings"
