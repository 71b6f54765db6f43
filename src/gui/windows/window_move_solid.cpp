// Moving a window solidly: the window is captured once and put at every step over the desktop
// captured without it, so neither the window nor what lies behind it is painted again while the
// mouse moves.
#include "gui/surface/screen.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/snap_windows.h"
#include "gui/windows/window_move.h"
#include "gui/windows/window_move_internal.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/input_state.h"

namespace {

// The title bar stays clear of the top bar above the desktop.
constexpr int32_t title_clearance = 22;

void drop_move_image() {
  if (move_image) free_surface(move_image);
  move_image = nullptr;
  move_image_pending = 0;
  move_image_window = 0;
}

}  // namespace

void solid_move_window(int32_t window, int32_t hold) {
  if (!window_in_use(window)) return;
  twinrecord& w = window_table[window];
  if (w.flags & wf_fixed) return;
  int32_t press_x = 0, press_y = 0;
  drag_start_point(press_x, press_y);
  const tpixelrect start = window_rect(window);
  SDL_Surface* background = capture_desktop_without(window);
  // The next redraw paints the window once more and keeps its picture for the steps.
  drop_move_image();
  move_image_pending = -1;
  move_image_window = window;
  redraw_window(window);

  int32_t last_x = press_x, last_y = press_y;
  for (;;) {
    const bool ended = drag_ended(hold);
    if (pointer_moved(last_x, last_y)) {
      tpixelrect n = {start.x1 + last_x - press_x, start.y1 + last_y - press_y,
                      start.x2 + last_x - press_x, start.y2 + last_y - press_y};
      if (w.flags & wf_tool) snap_tool_window(window, n.x1, n.y1, n.x2, n.y2);
      keep_title_on_desktop(n);
      const int32_t lowest_top = desktop_area.y1 + title_clearance;
      if (n.y1 < lowest_top) {
        n.y2 += lowest_top - n.y1;
        n.y1 = lowest_top;
      }
      const tpixelrect old = window_rect(window);
      if (!(n == old)) {
        restore_uncovered(background, old, n);
        w.x1 = n.x1;
        w.y1 = n.y1;
        w.x2 = n.x2;
        w.y2 = n.y2;
        update_after_redraw = 0;
        redraw_window(window);
        show_union(old, n);
      }
    }
    if (ended) break;
    processmessages_for_pointer();
  }
  if (background) free_surface(background);
  drop_move_image();
  redraw_window(window);
  if (w.x1 == start.x1 && w.y1 == start.y1) title_press(window, press_x, press_y);
  update_desktop_scrollbars();
}
