#!/usr/bin/env bash
# The check of the loops that wait on the pointer: it passes on the repository, and fails, naming
# the file, line and function, on a plain pump in a loop that waits on a button, in each form such a
# loop takes (the button read in a while, do or for condition, or in the if that leaves the loop; the
# pump in the body, the statement or a for loop's header); the loops of its list of those that read
# keys pass, and an entry of the list that names no such loop fails.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
check="$here/scripts/check_pointer_waits.sh"
source "$here/tests/scripts/check_script_frame.sh"

expect "the repository has no plain pump in a pointer wait" 0 "no loop waiting on one pumps plainly" "$here"

# A copy of the real tree (the list's loops are in it), and a file of loops planted into it.
mkdir -p "$work/real" && cp -r "$here/src" "$work/real/src"
planted="$work/real/src/gui/windows/planted.cpp"
plant() { printf '%s\n' '// A planted file.' '#include "gui/windows/mouse.h"' '' "$@" > "$planted"; }

plant 'void fine(bool ready) {' \
      '  while (mouse_left) processmessages_for_pointer();' \
      '  do { step(); } while (mouse_button(1) && (wait_button_up(3), true));' \
      '  while (!ready) processmessages();  // no button read: a loop of keys' \
      '  while (mouse_left) {' \
      '    // processmessages(); in a comment, and in a text:' \
      '    say("poll_messages()");' \
      '    processmessages_for_pointer();' \
      '  }' \
      '}'
expect "pointer pumps, comments, texts and loops of no button pass" 0 "no loop waiting on one pumps plainly" "$work/real"

# Each form of the fault, alone in the planted file: the function and the line of its loop named.
faults=(
  "a while condition|while (mouse_left) {|  processmessages();|}|processmessages()"
  "a do-while condition|do {|  poll_messages();|} while (mouse_button(1));|poll_messages()"
  "a for condition and a plain statement|for (int i = 0; read_button_state(3); ++i)|  poll_messages();||poll_messages()"
  "a wait for a click|while (!take_click(1) && !quit_requested)|  processmessages();||processmessages()"
  "a condition over two lines|while (ready &&|       mouse_middle) {|  draw(); processmessages(); }|processmessages()"
  "a for header|for (; mouse_right; processmessages())|  draw();||processmessages()"
  "an if that leaves the loop|for (;;) {|  processmessages();|  if (!mouse_left) break; }|processmessages()"
  "an if that returns|while (true) {|  if (mouse_button_throttled(1)) { step(); return; }|  poll_messages(); }|poll_messages()"
)
for fault in "${faults[@]}"; do
  IFS='|' read -r name one two three pump <<<"$fault"
  plant 'template <class tstep>' 'void drag(bool ready, tstep step) {' "  $one" "  $two" "  $three" '}'
  expect "a plain pump in $name fails" 1 \
    "src/gui/windows/planted.cpp:6: drag: a loop waiting on a button pumps with $pump" "$work/real"
done
rm "$planted"

# The list is by function: a new drag beside an allowed loop in the same file fails.
cp "$here/src/tools/crop/crop_tool.cpp" "$work/crop_tool.cpp"
printf '%s\n' 'void drag_guide() {' '  while (mouse_left) processmessages();' '}' >> "$work/real/src/tools/crop/crop_tool.cpp"
expect "a plain pump beside an allowed loop of the same file fails" 1 \
  "src/tools/crop/crop_tool.cpp:$(($(wc -l < "$work/crop_tool.cpp") + 2)): drag_guide: a loop waiting on a button pumps with processmessages()" \
  "$work/real"
cp "$work/crop_tool.cpp" "$work/real/src/tools/crop/crop_tool.cpp"

# A repeat while an arrow is held polls as the button's reader; the plain poll back fails.
sed -i 's|  while (mouse_button(1)) {|  while (mouse_left) {\n    poll_messages();|' "$work/real/src/gui/interaction/press.cpp"
expect "the arrow's repeat with a plain poll fails" 1 \
  "track_repeat_press: a loop waiting on a button pumps with poll_messages()" "$work/real"
cp "$here/src/gui/interaction/press.cpp" "$work/real/src/gui/interaction/press.cpp"

# An entry of the list whose loop pumps for the pointer now is stale.
sed -i 's|    processmessages();|    processmessages_for_pointer();|' "$work/real/src/adjust/tones/levels_dialog.cpp"
expect "an entry of the list that names no such loop fails" 1 \
  "ALLOWED names adjust/tones/levels_dialog.cpp levels_drag, where no loop waiting on a button pumps plainly" \
  "$work/real"

[ "$failures" -eq 0 ]
