#!/usr/bin/env bash
# The layer check itself: it passes on the repository, and fails, naming the file and line, on an
# include of a later layer, on an include between sibling rooms (but the one documented reach), on
# a file outside every layer folder and on a stale path; an include of a project header in angle
# brackets is held to the same rules as the quoted one.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
check="$here/scripts/check_layers.sh"
source "$here/tests/scripts/check_script_frame.sh"

expect "the repository has no upward include" 0 "no upward include" "$here"

# A small tree of three layers.
mk() { mkdir -p "$(dirname "$1")"; printf '%s\n' "${@:2}" > "$1"; }
tree="$work/small"
mk "$tree/src/os/files.h" '#pragma once'
mk "$tree/src/gui/surface/screen.h" '#pragma once' '#include "os/files.h"'
mk "$tree/src/gui/text/font.h" '#pragma once' '#include "gui/surface/screen.h"' '#include <vector>'
mk "$tree/src/main.cpp" '#include "gui/text/font.h"'
expect "includes of lower layers pass" 0 "no upward include" "$tree"

mk "$tree/src/gui/surface/screen.cpp" '#include "gui/surface/screen.h"' '' '#include "gui/text/font.h"'
expect "an include of a later layer fails" 1 \
  'src/gui/surface/screen.cpp:3: layer gui/surface includes "gui/text/font.h" of the later layer gui/text' "$tree"
rm "$tree/src/gui/surface/screen.cpp"

mk "$tree/src/gui/loose.h" '#pragma once'
expect "a file beside the layer folders fails" 1 "src/gui/loose.h: lies in gui/ but in none of its layer folders" "$tree"
rm "$tree/src/gui/loose.h"

mk "$tree/src/nowhere/thing.h" '#pragma once'
expect "a folder outside the list fails" 1 "src/nowhere/thing.h: lies in nowhere/, which is not in the layer list" "$tree"
rm -r "$tree/src/nowhere"

mk "$tree/src/os/old.cpp" '#include "gui/screen.h"'
expect "a path into no layer folder fails" 1 'src/os/old.cpp:1: includes "gui/screen.h", which lies in no layer folder' "$tree"
rm "$tree/src/os/old.cpp"

# A project header in angle brackets is read as the quoted one; system and library headers in angle
# brackets, with a folder or without, are no layer's.
mk "$tree/src/gui/surface/frame.cpp" '#include <gui/surface/screen.h>' '#include <os/files.h>' '#include <SDL.h>' \
  '#include <gtest/gtest.h>' '#include <sys/stat.h>' '#include <X11/Xlib.h>' '#include <vector>'
expect "angle-bracket includes of lower layers and of the system pass" 0 "no upward include" "$tree"
mk "$tree/src/gui/surface/frame.cpp" '#include <gui/surface/screen.h>' '#  include  <gui/text/font.h>'
expect "an include of a later layer in angle brackets fails" 1 \
  'src/gui/surface/frame.cpp:2: layer gui/surface includes <gui/text/font.h> of the later layer gui/text' "$tree"
mk "$tree/src/gui/surface/frame.cpp" '#include <gui/screen.h>'
expect "an angle-bracket path into no layer folder fails" 1 \
  'src/gui/surface/frame.cpp:1: includes <gui/screen.h>, which lies in no layer folder' "$tree"
rm "$tree/src/gui/surface/frame.cpp"

# The real tree with one upward include planted into its lowest GUI layer.
cp -r "$here/src" "$work/real-src" && mkdir -p "$work/real" && mv "$work/real-src" "$work/real/src"
victim="$(ls "$work/real/src/gui/surface/"*.cpp | head -n 1)"
printf '#include "render/canvas/canvas_paint.h"\n' >> "$victim"
expect "a planted upward include in the real tree fails" 1 "includes \"render/canvas/canvas_paint.h\" of the later layer render/canvas" "$work/real"

# A built-in effect plug-in that reaches for the effect runner, and an adjustment that reaches for the
# live-effects editor above it.
plant() {  # plant <folder of the victim> <include>
  local victim; victim="$(ls "$work/real/src/$1/"*.cpp | head -n 1)"
  printf '#include "%s"\n' "$2" >> "$victim"
}
plant effects/blur effects/runner/effect_runner.h
expect "a plug-in that includes the runner fails" 1 \
  "layer effects/blur includes \"effects/runner/effect_runner.h\" of the later layer effects/runner" "$work/real"
plant adjust/tones adjust/styles/liveeffects_editor.h
expect "an adjustment that includes the live-effects editor fails" 1 \
  "layer adjust/tones includes \"adjust/styles/liveeffects_editor.h\" of the later layer adjust/styles" "$work/real"

# Sibling rooms, each fault in a fresh copy of the real tree: an effect plug-in that includes another
# one, a format plug-in that includes another format's header, a service that includes another
# service; the documented reach of Unsharp mask into the blur plug-in passes.
fresh() { rm -rf "$work/siblings" && mkdir -p "$work/siblings" && cp -r "$here/src" "$work/siblings/src"; }
plant_sibling() {  # plant_sibling <folder of the victim> <include: a path, or "<path" for angle brackets>
  local victim; victim="$(ls "$work/siblings/src/$1/"*.cpp | head -n 1)"
  case "$2" in
    "<"*) printf '#include %s>\n' "$2" >> "$victim" ;;
    *) printf '#include "%s"\n' "$2" >> "$victim" ;;
  esac
}
fresh; plant_sibling effects/anim effects/blur/blur_effects.h
expect "an effect plug-in that includes another fails" 1 \
  "layer effects/anim includes \"effects/blur/blur_effects.h\" of its sibling effects/blur" "$work/siblings"
fresh; plant_sibling formats/tga formats/bmp/bmp_format.h
expect "a format plug-in that includes another fails" 1 \
  "layer formats/tga includes \"formats/bmp/bmp_format.h\" of its sibling formats/bmp" "$work/siblings"
fresh; plant_sibling services/print services/web/image_maps.h
expect "a service that includes another fails" 1 \
  "layer services/print includes \"services/web/image_maps.h\" of its sibling services/web" "$work/siblings"
fresh; plant_sibling services/gallery '<services/web/image_maps.h'
expect "a service that includes another in angle brackets fails" 1 \
  "layer services/gallery includes <services/web/image_maps.h> of its sibling services/web" "$work/siblings"
fresh; plant_sibling effects/other effects/blur/blur_plugin.h
expect "the documented reach of effects/other into effects/blur passes" 0 "none between siblings" "$work/siblings"
fresh; plant_sibling effects/blur effects/other/other_effects.h
expect "the reach the other way is an include of a later layer" 1 \
  "layer effects/blur includes \"effects/other/other_effects.h\" of the later layer effects/other" "$work/siblings"

# A sibling group that names a room the layer list lacks is a fault of the list itself.
sed 's|^  "effects/blur effects/lighting|  "effects/blurs effects/lighting|' "$check" > "$work/typo_check.sh"
out="$(bash "$work/typo_check.sh" "$tree" 2>&1)"; rc=$?
if [ "$rc" -ne 1 ] || ! grep -qF "SIBLINGS names effects/blurs, which is not in the layer list" <<<"$out"; then
  echo "FAIL a sibling group naming no layer: exit $rc (wanted 1), output:"; echo "$out"; failures=$((failures + 1))
else
  echo "ok   a sibling group naming no layer fails"
fi

[ "$failures" -eq 0 ]
