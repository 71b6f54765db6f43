// Set-up of the GUI library (see gui_setup.h).
#include "gui/shell/gui_setup.h"

#include "gui/controls/object_hooks.h"
#include "gui/controls/object_painter.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/line_edit.h"
#include "gui/interaction/popup_menu.h"
#include "gui/windows/window_move.h"
#include "gui/windows/window_resize.h"
#include "gui/windows/window_table.h"

// Runs the set-up of window objects, menus and line editing, and stores the click replay, move and
// resize routines in the hooks they are called through.
void gui_setup() {
  window_objects_setup();
  replay_click_hook = replay_click;
  menus_setup();
  line_edit_setup();
  move_window_hook = move_window;
  resize_window_hook = resize_window;
}
