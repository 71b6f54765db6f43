// Tiling and cascading the document windows of the current workspace over the part of the desktop
// that no tool window covers.
#include "gui/windows/arrange.h"

#include <cmath>

#include "gui/surface/screen_clip.h"
#include "gui/windows/desktop.h"
#include "gui/windows/window_table.h"
#include "os/hooks.h"
#include "os/rounding.h"

namespace {

// Arranging changes the stacking without activate_window's redraws: the whole desktop is repainted
// once at the end instead of once per window.
void stack_on_top(int32_t window) {
  twinrecord& w = window_table[window];
  const int32_t old_number = w.stacking;
  const int32_t top = highest_stacking();
  for (int32_t i = 1; i <= max_windows; ++i) {
    twinrecord& o = window_table[i];
    if (i != window && o.inuse && o.stacking >= old_number) --o.stacking;
  }
  w.stacking = top;
}

void enforce_minimum_size(twinrecord& w) {
  if (w.x2 - w.x1 + 1 < w.min_width) w.x2 = w.x1 + w.min_width - 1;
  if (w.y2 - w.y1 + 1 < w.min_height) w.y2 = w.y1 + w.min_height - 1;
}

// One direction of a tile: the cell less 2 pixels at its far end, or, for a window that was
// smaller than that, its old extent centred in the cell (tiling never enlarges a window).
void fit_to_cell(int32_t& low, int32_t& high, int32_t cell_start, int32_t cell_size) {
  const int32_t old_size = high - low;
  low = cell_start;
  high = cell_start + cell_size - 3;
  if (old_size < high - low) {
    low = cell_start + (cell_size - old_size) / 2;
    high = low + old_size;
  }
}

// The window takes its new rectangle and the focus; the desktop is repainted by the caller.
void settle(int32_t window) {
  twinrecord& w = window_table[window];
  enforce_minimum_size(w);
  keep_on_desktop(w.x1, w.y1, w.x2, w.y2);
  w.minimized = 0;
}

}  // namespace

bool arrangeable_window(int32_t window) {
  if (!window_in_use(window)) return false;
  const twinrecord& w = window_table[window];
  return !(w.flags & wf_tool) && w.image != 0 &&
         (w.workspace == 0 || w.workspace == current_workspace);
}

tpixelrect arranging_area() {
  tpixelrect area;
  place_window(clip_x2 - clip_x1 + 1, clip_y2 - clip_y1 + 1, area.x1, area.y1, area.x2, area.y2,
               tplacefit::inside_free_area);
  return area;
}

void tile_windows() {
  int32_t windows[max_windows];
  int32_t count = 0;
  for (int32_t i = 1; i <= max_windows; ++i)
    if (arrangeable_window(i)) windows[count++] = i;
  if (count < 2) return;

  const tpixelrect area = arranging_area();
  const int32_t columns = round_int(std::sqrt(static_cast<long double>(count)));
  const int32_t rows = columns * columns < count ? columns + 1 : columns;
  const int32_t cell_width = (area.x2 - area.x1 + 1) / columns;
  const int32_t cell_height = (area.y2 - area.y1 + 1) / rows;

  for (int32_t k = 0; k < count; ++k) {
    const int32_t window = windows[k];
    active_window = window;
    stack_on_top(window);
    twinrecord& w = window_table[window];
    fit_to_cell(w.x1, w.x2, area.x1 + (k % columns) * cell_width, cell_width);
    fit_to_cell(w.y1, w.y2, area.y1 + (k / columns) * cell_height, cell_height);
    settle(window);
  }
  redraw_desktop();
}

void cascade_new_window(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  auto corner_taken = [&] {
    for (int32_t i = 1; i <= max_windows; ++i)
      if (arrangeable_window(i) && window_shown(i) && window_table[i].x1 == x1 && window_table[i].y1 == y1) return true;
    return false;
  };
  // At most one step per window slot; a step that the desktop's edge takes back whole ends it.
  for (int32_t step = 0; step < max_windows && corner_taken(); ++step) {
    const int32_t old_x = x1, old_y = y1;
    x1 += cascade_step, x2 += cascade_step;
    y1 += cascade_step, y2 += cascade_step;
    keep_on_desktop(x1, y1, x2, y2);
    if (x1 == old_x && y1 == old_y) break;
  }
}

void cascade_windows() {
  const tpixelrect area = arranging_area();
  int32_t x = area.x1, y = area.y1;
  for (int32_t i = 1; i <= max_windows; ++i) {
    if (!arrangeable_window(i)) continue;
    twinrecord& w = window_table[i];
    int32_t width = w.x2 - w.x1, height = w.y2 - w.y1;
    call_hook(w.size_proc, i, width, height);
    w.x1 = x;
    w.y1 = y;
    w.x2 = x + width;
    w.y2 = y + height;
    if (w.x2 > area.x2) w.x2 = area.x2;
    if (w.y2 > area.y2) w.y2 = area.y2;
    settle(i);
    x += cascade_step;
    y += cascade_step;
    active_window = i;
    stack_on_top(i);
  }
  redraw_desktop();
}
