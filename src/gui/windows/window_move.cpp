// Moving a window by its title bar as a dashed outline that follows the mouse and is applied at
// the end, and the set-up that hands moving and resizing to the click dispatch.
#include "gui/windows/window_move.h"

#include "gui/draw/rubber_shapes.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/desktop.h"
#include "gui/windows/snap_windows.h"
#include "gui/windows/window_move_internal.h"
#include "gui/windows/window_resize.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/input_state.h"

void move_window(int32_t window, int32_t hold) {
  if (!window_in_use(window)) return;
  twinrecord& w = window_table[window];
  if (w.flags & wf_fixed) return;
  if (smooth_movement) {
    solid_move_window(window, hold);
    return;
  }
  int32_t press_x = 0, press_y = 0;
  drag_start_point(press_x, press_y);
  const tpixelrect start = window_rect(window);
  rubber_rectangle(start.x1, start.y1, start.x2, start.y2);
  int32_t last_x = press_x, last_y = press_y;
  for (;;) {
    const bool ended = drag_ended(hold);
    if (pointer_moved(last_x, last_y)) {
      tpixelrect n = {start.x1 + last_x - press_x, start.y1 + last_y - press_y, start.x2 + last_x - press_x,
                      start.y2 + last_y - press_y};
      if (w.flags & wf_tool) snap_tool_window(window, n.x1, n.y1, n.x2, n.y2);
      keep_title_on_desktop(n);
      w.x1 = n.x1;
      w.y1 = n.y1;
      w.x2 = n.x2;
      w.y2 = n.y2;
      rubber_rectangle(n.x1, n.y1, n.x2, n.y2);
    }
    if (ended) break;
    processmessages_for_pointer();
  }
  hide_rubber_rectangle();
  redraw_desktop();
  if (w.x1 == start.x1 && w.y1 == start.y1) title_press(window, press_x, press_y);
  update_desktop_scrollbars();
}
