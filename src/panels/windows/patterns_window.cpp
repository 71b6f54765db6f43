// The Patterns window and its grid of seven columns (see resource_windows.h).
#include "app/config/settings_app.h"
#include "app/config/settings_panels.h"
#include "app/dialogs/library_previews.h"
#include "app/resources/patterns.h"
#include "app/run/startup_state.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_placement.h"
#include "gui/windows/window_table.h"
#include "os/input_state.h"
#include "os/translation.h"
#include "panels/windows/resource_windows.h"
#include "render/canvas/image_window_hooks.h"

int32_t pattern_first = 1, pattern_scroll_max = 1;
int32_t pattern_visible_rows = 0;

namespace {

constexpr int32_t patterns_flags = wf_close | wf_resizable | wf_tool | wf_size_grip;
constexpr int32_t patterns_width = 182, patterns_min_height = 114;
constexpr int32_t patterns_default_width = 183, patterns_default_height = 115;

bool patterns_in_cell(int32_t v, int32_t start) { return v >= start + 1 && v <= start + resource_cell - 1; }

}  // namespace

void paint_patterns(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t n = pattern_count;
  if (n <= 0) return;
  const int32_t rows = (y2 - y1 + 1) / resource_cell;
  pattern_visible_rows = rows;
  if (pattern_first + pattern_columns * rows - 1 > n) pattern_first = n - pattern_columns * rows + 1;
  if (pattern_first < 1) pattern_first = 1;
  // Rows are drawn while their cells' insides fit, as on the brush grid.
  push_clip(x1, y1, x2, y2);
  int32_t cells = 0, y = y1, k = pattern_first;
  do {
    for (int32_t c = 0; c < pattern_columns; ++c) {
      if (k + c > n) continue;
      const int32_t x = x1 + resource_cell * c;
      draw_rectangle_clipped(x, y, x + resource_cell, y + resource_cell, pack_color(0, 0, 0));
      push_clip(x + 1, y + 1, x + resource_cell - 1, y + resource_cell - 1);
      draw_pattern_preview(k + c, x + 1, y + 1, x + resource_cell - 1, y + resource_cell - 1);
      pop_clip();
      if (k + c == active_pattern) draw_raised_bevel(x + 1, y + 1, x + resource_cell - 1, y + resource_cell - 1);
      ++cells;
    }
    y += resource_cell;
    k += pattern_columns;
  } while (y + resource_cell - 1 <= y2);
  pop_clip();
  pattern_scroll_max = n - cells + 1;
}

void clickedpattern(int32_t x, int32_t y) {
  const int32_t n = pattern_count;
  int32_t hit = 0;
  for (int32_t r = 0; !hit && r < pattern_visible_rows; ++r)
    for (int32_t c = 0; !hit && c < pattern_columns; ++c) {
      const int32_t k = pattern_first + pattern_columns * r + c;
      if (k <= n && patterns_in_cell(x, resource_cell * c) && patterns_in_cell(y, resource_cell * r)) hit = k;
    }
  if (!hit) return;
  const tpatternrecord& p = pattern_at(hit);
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
  w.min_width = w.max_width = patterns_width;
  w.min_height = patterns_min_height;
  begin_objects();
  add_paint_area(3, 2, -4, -19, paint_patterns);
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
  remember_window_placement(pattern_window_placement, patterns_window);
  close_window(patterns_window);
  patterns_window = 0;
}
