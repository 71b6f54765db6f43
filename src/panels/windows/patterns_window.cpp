// The Patterns window and its grid of seven columns (see resource_windows.h).
#include "app/config/settings_app.h"
#include "app/config/settings_panels.h"
#include "app/dialogs/library_previews.h"
#include "app/resources/patterns.h"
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

// Shows the patterns as a scrollable grid and makes a clicked one the active pattern. Painting and
// hit-testing both go through patterns_grid, which gathers the current count, the active entry and
// the addresses of the scroll state, so the two agree on which pattern lies where. The scroll bar
// is bound to the same first entry and limit.
int32_t pattern_first = 1, pattern_scroll_max = 1;
int32_t pattern_visible_rows = 0;

namespace {

constexpr int32_t patterns_flags = wf_close | wf_resizable | wf_tool | wf_size_grip;
constexpr int32_t patterns_width = 182, patterns_min_height = 114;
constexpr int32_t patterns_default_width = 183, patterns_default_height = 115;

// Built anew for each painting or click: the count and active entry are snapshots, while the three
// pointers let the grid code update the scroll state.
tresourcegrid patterns_grid() {
  return {pattern_count, pattern_columns, 0, false, true, active_pattern, draw_pattern_preview,
          &pattern_first, &pattern_scroll_max, &pattern_visible_rows};
}

}  // namespace

void paint_patterns(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  resource_grid_paint(patterns_grid(), x1, y1, x2, y2);
}

void clickedpattern(int32_t x, int32_t y) {
  const int32_t hit = resource_grid_hit(patterns_grid(), x, y);
  // Entries count from 1, so 0 means that no cell was hit.
  if (!hit) return;
  const tpatternrecord& p = pattern_at(hit);
  // A second click on the active pattern shows it at real size, but only if it exceeds the cell in
  // width or height; a smaller one is simply selected again.
  if (hit == active_pattern && (p.width > resource_cell_room || p.height > resource_cell_room)) {
    pattern_real_size(hit, mouse_x, mouse_y);
    return;
  }
  active_pattern = hit;
  active_pattern_name = p.name.view();
  load_pattern_pixels(hit);
  if (window_in_use(patterns_window)) redraw_window(patterns_window);
}

void openpatterns() {
  if (window_in_use(patterns_window)) return;
  const twindowplacement& p = pattern_window_placement;
  int32_t x1 = p.x1, y1 = p.y1, x2 = p.x2, y2 = p.y2;
  if (p.x1 == 0 && p.y1 == 0) place_window(patterns_default_width, patterns_default_height, x1, y1, x2, y2);
  keep_on_desktop(x1, y1, x2, y2);
  const int32_t window = create_window(x1, y1, x2, y2, tr("Patterns"), patterns_flags);
  if (!window) return;
  patterns_window = window;
  twinrecord& w = window_table[window];
  if (starting_up) w.workspace = p.workspace;
  w.close_proc = closepatterns;
  // Equal limits fix the width for the seven columns, so resizing changes the height alone.
  w.min_width = w.max_width = patterns_width;
  w.min_height = patterns_min_height;
  begin_objects();
  add_paint_area(3, 2, -4, -19, paint_patterns);
  // Must keep the painter's rectangle, or clicks would land on the wrong cells.
  add_mouse_area(3, 2, -4, -19, clickedpattern);
  add_scrollbar(3, -16, -20, -3, &pattern_first, 1, &pattern_scroll_max);
  end_objects(window);
  pattern_window_placement.open = -1;
  pattern_window_placement.window = window;
  show_window(window);
}

void closepatterns() {
  if (!window_in_use(patterns_window)) {
    patterns_window = 0;
    return;
  }
  // The rectangle is read while the window still exists, so this comes before close_window.
  remember_window_placement(pattern_window_placement, patterns_window);
  close_window(patterns_window);
  patterns_window = 0;
}
