// The pieces the moving and resizing loops share: the end of a drag, the pointer's steps, the
// title-click memory with its double click, and the desktop captured for the solid forms.
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/windows/desktop.h"
#include "gui/windows/mouse.h"
#include "gui/windows/window_move.h"
#include "gui/windows/window_move_internal.h"
#include "gui/windows/window_table.h"
#include "os/hooks.h"
#include "os/input_state.h"

// Supplies the steps of a drag loop: each pass asks drag_ended, then pointer_moved, and sends the
// rectangle it proposes through keep_title_on_desktop. The solid move also calls
// capture_desktop_without before its first step, then restore_uncovered before each redraw and
// show_union after it, so one screen update covers both places. A drag that ends where it began
// goes to title_press, whose state outlives the drag in these three variables.
int32_t title_click_pending = 0;
int32_t title_click_x = 0, title_click_y = 0;

bool drag_ended(int32_t hold) { return hold ? !mouse_button(1) : mouse_button_throttled(1); }

bool pointer_moved(int32_t& last_x, int32_t& last_y) {
  if (mouse_x < 0 || mouse_y < 0) return false;
  if (mouse_x == last_x && mouse_y == last_y) return false;
  last_x = mouse_x;
  last_y = mouse_y;
  return true;
}

namespace {

// The rows of a title bar that must stay above the desktop's bottom edge.
constexpr int32_t title_bar_rows = 18;

void title_double_click(int32_t window) {
  const twinrecord& w = window_table[window];
  if ((w.flags & wf_tool) && (w.flags & wf_minimize)) {
    minimize_window(window);
  } else if (w.flags & wf_maximize) {
    if (window_is_maximized(window)) restore_from_maximized(window);
    else maximize_window(window);
  }
}

bool move_overlaps(const tpixelrect& a, const tpixelrect& b) {
  return !(a.x1 > b.x2 || a.y1 > b.y2 || a.x2 < b.x1 || a.y2 < b.y1);
}

// Blits the whole picture at the desktop's corner and lets the clip cut out the strip, so no
// source offsets are needed.
void restore_strip(SDL_Surface* background, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x1 > x2 || y1 > y2) return;
  push_clip(x1, y1, x2, y2);
  blit_surface(background, desktop_area.x1, desktop_area.y1);
  pop_clip();
}

}  // namespace

void keep_title_on_desktop(tpixelrect& r) {
  const tpixelrect& d = desktop_area;
  int32_t dx = 0, dy = 0;
  // With the desktop starting at column 0, a right edge at 10 gives dx = 29 and lands on 39,
  // leaving columns 0 to 39 in reach.
  if (r.x2 < d.x1 + title_hold_width - 1) dx = d.x1 + title_hold_width - 1 - r.x2;
  if (r.x1 > d.x2 - title_hold_width + 1) dx = d.x2 - title_hold_width + 1 - r.x1;
  if (r.y1 > d.y2 - title_bar_rows) dy = d.y2 - title_bar_rows - r.y1;
  r.x1 += dx;
  r.x2 += dx;
  r.y1 += dy;
  r.y2 += dy;
}

void title_press(int32_t window, int32_t x, int32_t y) {
  if (!title_click_pending) {
    title_click_x = x;
    title_click_y = y;
    title_click_pending = -1;
    return;
  }
  // Cleared whether or not the points match: a second press elsewhere is not remembered, and the
  // next one starts a new pair.
  title_click_pending = 0;
  if (x == title_click_x && y == title_click_y && window_in_use(window)) title_double_click(window);
}

SDL_Surface* capture_desktop_without(int32_t window) {
  const tpixelrect& d = desktop_area;
  if (d.x1 > d.x2 || d.y1 > d.y2) return nullptr;
  twinrecord& w = window_table[window];
  // Saved rather than assumed to be -1, so a caller that had desktop updates off keeps them off.
  const int32_t inuse = w.inuse, update = desktop_update;
  w.inuse = 0;
  desktop_update = 0;
  redraw_desktop_area(w.x1, w.y1, w.x2, w.y2);
  desktop_update = update;
  w.inuse = inuse;
  SDL_Surface* background = create_surface(d.x2 - d.x1 + 1, d.y2 - d.y1 + 1);
  grab_surface(d.x1, d.y1, d.x2, d.y2, background);
  return background;
}

void restore_uncovered(SDL_Surface* background, const tpixelrect& o, const tpixelrect& n) {
  if (!background) return;
  if (!move_overlaps(o, n)) {
    restore_strip(background, o.x1, o.y1, o.x2, o.y2);
    return;
  }
  // Above and below the new rectangle across the old one's width, then beside it.
  if (n.y1 > o.y1) restore_strip(background, o.x1, o.y1, o.x2, n.y1 - 1);
  if (n.y2 < o.y2) restore_strip(background, o.x1, n.y2 + 1, o.x2, o.y2);
  // Only the rows both rectangles share remain. Moving (0, 0, 99, 99) to (10, 20, 109, 119)
  // restores rows 0 to 19 above, then columns 0 to 9 of rows 20 to 99.
  const int32_t top = n.y1 > o.y1 ? n.y1 : o.y1, bottom = n.y2 < o.y2 ? n.y2 : o.y2;
  if (n.x1 > o.x1) restore_strip(background, o.x1, top, n.x1 - 1, bottom);
  if (n.x2 < o.x2) restore_strip(background, n.x2 + 1, top, o.x2, bottom);
}

void show_union(const tpixelrect& a, const tpixelrect& b) {
  // This is the bounding box, so it can include pixels that neither rectangle covers.
  update_rect(a.x1 < b.x1 ? a.x1 : b.x1, a.y1 < b.y1 ? a.y1 : b.y1, a.x2 > b.x2 ? a.x2 : b.x2,
              a.y2 > b.y2 ? a.y2 : b.y2);
}
