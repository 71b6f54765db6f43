// The Brushes window and its grid (see resource_windows.h): brush 1 in a fixed cell at the top left,
// the others in six scrolled columns beside it.

#include "app/config/settings_app.h"
#include "app/config/settings_panels.h"
#include "app/config/settings_tools.h"
#include "app/dialogs/library_previews.h"
#include "app/resources/brushes.h"
#include "app/run/startup_state.h"
#include "gui/controls/object_stream.h"
#include "gui/surface/primitives.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_placement.h"
#include "gui/windows/window_table.h"
#include "os/input_state.h"
#include "os/translation.h"
#include "panels/windows/resource_grid.h"
#include "panels/windows/resource_windows.h"
#include "render/canvas/image_window_hooks.h"

// Opens the brush grid's window, paints it and turns clicks into a brush choice. The painter and
// the click handler both build their grid from brushes_grid, and the scrollbar works on the same
// brush_first and brush_scroll_max. openbrushes registers the areas between begin_objects and
// end_objects, then shows the window. closebrushes stores the placement for the next opening.
int32_t brush_first = 2, brush_scroll_max = 2, brush_tab = 1;
int32_t brush_visible_rows = 0;

namespace {

constexpr int32_t brushes_flags = wf_close | wf_resizable | wf_tool | wf_size_grip;
constexpr int32_t brushes_width = 201, brushes_min_height = 119;
// The scrolled columns start this far right of the grid's left edge.
constexpr int32_t brushes_scrolled_left = 26;

// Built afresh for each use, so the brush count and the active brush are current; the scroll state
// goes in by pointer and outlives the call.
tresourcegrid brushes_grid() {
  return {brush_count, brush_columns, brushes_scrolled_left, true, false, active_brush, draw_brush_preview,
          &brush_first, &brush_scroll_max, &brush_visible_rows};
}

}  // namespace

void paint_brushes(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  resource_grid_paint(brushes_grid(), x1, y1, x2, y2);
}

void clickedbrush(int32_t x, int32_t y) {
  const int32_t hit = resource_grid_hit(brushes_grid(), x, y);
  if (!hit) return;
  const tbrushrecord& brush = brush_at(hit);
  // The brush's own spacing is taken on every hit, even when the brush is already active.
  brush_spacing = brush.spacing;
  // A second click on a brush too large for its cell shows it at real size and leaves the
  // selection alone.
  if (hit == active_brush && (brush.width > resource_cell_room || brush.height > resource_cell_room)) {
    brush_real_size(hit, mouse_x, mouse_y);
    return;
  }
  select_brush(hit);
  if (window_in_use(brushes_window)) redraw_window(brushes_window);
}

void openbrushes() {
  if (window_in_use(brushes_window)) return;
  const twindowplacement& p = brush_window_placement;
  // The remembered right edge is ignored because the width is fixed: a left edge of 100 gives 300.
  int32_t x1 = p.x1, y1 = p.y1, x2 = p.x1 + brushes_width - 1, y2 = p.y2;
  // A corner at 0,0 stands for no remembered place.
  if (p.x1 == 0 && p.y1 == 0) place_window(brushes_width, brushes_min_height, x1, y1, x2, y2);
  keep_on_desktop(x1, y1, x2, y2);
  const int32_t window = create_window(x1, y1, x2, y2, tr("Brushes"), brushes_flags);
  if (!window) return;
  brushes_window = window;
  twinrecord& w = window_table[window];
  // The remembered workspace counts only during start-up; a window opened later keeps the one it
  // was created with.
  if (starting_up) w.workspace = p.workspace;
  w.close_proc = closebrushes;
  w.min_width = w.max_width = brushes_width;
  w.min_height = brushes_min_height;
  brush_tab = 1;
  begin_objects();
  // The paint and mouse areas must stay the same rectangle, so that a click is tested against the
  // cells as painted.
  add_paint_area(4, 23, -18, -3, paint_brushes);
  add_mouse_area(4, 23, -18, -3, clickedbrush);
  // The lower limit is 2 because brush 1 never scrolls.
  add_scrollbar(-16, 23, -3, -3, &brush_first, 2, &brush_scroll_max);
  // The tabs only show which one is current: the grid stands before them, on every tab.
  add_title_tab(tr("Brush"), &brush_tab);
  add_title_tab(tr("Pattern"), &brush_tab);
  add_title_tab(tr("Gradient"), &brush_tab);
  end_objects(window);
  brush_window_placement.open = -1;
  brush_window_placement.window = window;
  show_window(window);
}

void closebrushes() {
  if (!window_in_use(brushes_window)) {
    brushes_window = 0;
    return;
  }
  // This comes before close_window, while the window still has its rectangle to remember.
  remember_window_placement(brush_window_placement, brushes_window);
  close_window(brushes_window);
  brushes_window = 0;
}
