// Resizing a window by its edges, corners or grip: the free edges follow the mouse (to its
// position, or by its movement since the press), the window keeps its minimum size, and the new
// rectangle is shown as a dashed outline or, solidly, as the window itself.
#include "gui/windows/window_resize.h"

#include "gui/draw/rubber_shapes.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/screen.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_move_internal.h"
#include "gui/windows/window_table.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/input_state.h"

namespace {

constexpr int32_t resize_title_clearance = 22;

// One resize in progress: the rectangle and pointer at the press and which edges stay.
struct tresize {
  tpixelrect start;
  int32_t press_x, press_y;
  int32_t left_fixed, top_fixed, right_fixed, bottom_fixed;
  int32_t relative;
};

tresize begin_resize(const twinrecord& w, int32_t window, int32_t left_fixed, int32_t top_fixed,
                     int32_t right_fixed, int32_t bottom_fixed, int32_t relative) {
  tresize r{window_rect(window), mouse_x,    mouse_y,     left_fixed,
            top_fixed,           right_fixed, bottom_fixed, relative};
  // A window whose size may not change in one direction keeps both edges of it.
  if (w.min_width == w.max_width) r.left_fixed = r.right_fixed = -1;
  if (w.min_height == w.max_height) r.top_fixed = r.bottom_fixed = -1;
  return r;
}

int32_t follow(int32_t at_press, int32_t pointer, int32_t pointer_at_press, int32_t relative) {
  return relative ? at_press + (pointer - pointer_at_press) : pointer;
}

tpixelrect follow_mouse(const tresize& r) {
  tpixelrect n = r.start;
  if (!r.left_fixed) n.x1 = follow(r.start.x1, mouse_x, r.press_x, r.relative);
  if (!r.top_fixed) n.y1 = follow(r.start.y1, mouse_y, r.press_y, r.relative);
  if (!r.right_fixed) n.x2 = follow(r.start.x2, mouse_x, r.press_x, r.relative);
  if (!r.bottom_fixed) n.y2 = follow(r.start.y2, mouse_y, r.press_y, r.relative);
  return n;
}

// Too small a rectangle grows away from its fixed left (top) edge, else towards it.
void keep_minimum_size(const twinrecord& w, const tresize& r, tpixelrect& n) {
  if (n.x2 - n.x1 + 1 < w.min_width) {
    if (r.left_fixed) n.x2 = n.x1 + w.min_width - 1;
    else n.x1 = n.x2 - w.min_width + 1;
  }
  if (n.y2 - n.y1 + 1 < w.min_height) {
    if (r.top_fixed) n.y2 = n.y1 + w.min_height - 1;
    else n.y1 = n.y2 - w.min_height + 1;
  }
}

// The free edges stay on the desktop; the fixed ones stay where they are even when the window
// lies partly outside it (a maximised window does).
void keep_free_edges_on_desktop(const twinrecord& w, const tresize& r, tpixelrect& n) {
  const tpixelrect& d = desktop_area;
  if (!r.left_fixed && n.x1 < d.x1) n.x1 = d.x1;
  if (!r.top_fixed && !(w.flags & wf_fixed) && n.y1 < d.y1 + resize_title_clearance)
    n.y1 = d.y1 + resize_title_clearance;
  if (!r.right_fixed && n.x2 > d.x2) n.x2 = d.x2;
  if (!r.bottom_fixed && n.y2 > d.y2) n.y2 = d.y2;
}

void set_rect(twinrecord& w, const tpixelrect& n) {
  w.x1 = n.x1;
  w.y1 = n.y1;
  w.x2 = n.x2;
  w.y2 = n.y2;
}

}  // namespace

void resize_window(int32_t window, int32_t hold, int32_t left_fixed, int32_t top_fixed,
                   int32_t right_fixed, int32_t bottom_fixed, int32_t relative) {
  if (!window_in_use(window)) return;
  if (smooth_movement) {
    solid_resize_window(window, hold, left_fixed, top_fixed, right_fixed, bottom_fixed, relative);
    return;
  }
  if (!hold) set_cursor(cursor_size_nwse);
  twinrecord& w = window_table[window];
  const tresize r = begin_resize(w, window, left_fixed, top_fixed, right_fixed, bottom_fixed,
                                 relative);
  rubber_rectangle(r.start.x1, r.start.y1, r.start.x2, r.start.y2);
  int32_t last_x = r.press_x, last_y = r.press_y;
  for (;;) {
    const bool ended = drag_ended(hold);
    if (pointer_moved(last_x, last_y)) {
      tpixelrect n = follow_mouse(r);
      keep_minimum_size(w, r, n);
      set_rect(w, n);
      rubber_rectangle(n.x1, n.y1, n.x2, n.y2);
    }
    if (ended) break;
    processmessages_for_pointer();
  }
  hide_rubber_rectangle();
  set_cursor(cursor_arrow);
  redraw_desktop();
}

void solid_resize_window(int32_t window, int32_t hold, int32_t left_fixed, int32_t top_fixed,
                         int32_t right_fixed, int32_t bottom_fixed, int32_t relative) {
  if (!window_in_use(window)) return;
  twinrecord& w = window_table[window];
  const tresize r = begin_resize(w, window, left_fixed, top_fixed, right_fixed, bottom_fixed,
                                 relative);
  SDL_Surface* background = capture_desktop_without(window);
  // The capture left the window's area without it on the drawing target: paint it back.
  redraw_window(window);
  if (!hold) set_cursor(cursor_size_nwse);
  int32_t last_x = r.press_x, last_y = r.press_y;
  for (;;) {
    const bool ended = drag_ended(hold);
    if (pointer_moved(last_x, last_y)) {
      tpixelrect n = follow_mouse(r);
      keep_free_edges_on_desktop(w, r, n);
      keep_minimum_size(w, r, n);
      const tpixelrect old = window_rect(window);
      if (!(n == old)) {
        restore_uncovered(background, old, n);
        set_rect(w, n);
        update_after_redraw = 0;
        redraw_window(window);
        show_union(old, n);
      }
    }
    if (ended) break;
    processmessages_for_pointer();
  }
  if (background) free_surface(background);
  redraw_window(window);
  set_cursor(cursor_arrow);
}
