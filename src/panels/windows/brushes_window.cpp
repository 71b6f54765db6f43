// The Brushes window and its grid (see resource_windows.h): brush 1 in a fixed cell at the top left,
// the others in six scrolled columns beside it.
#include <algorithm>

#include "app/config/settings_app.h"
#include "app/config/settings_panels.h"
#include "app/config/settings_tools.h"
#include "app/dialogs/library_previews.h"
#include "app/resources/brushes.h"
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

int32_t brush_first = 2, brush_scroll_max = 2, brush_tab = 1;
int32_t brush_visible_rows = 0;

namespace {

constexpr int32_t brushes_flags = wf_close | wf_resizable | wf_tool | wf_size_grip;
constexpr int32_t brushes_width = 201, brushes_min_height = 119;
// The scrolled columns start this far right of the grid's left edge.
constexpr int32_t brushes_scrolled_left = 26;

void draw_brush_cell(int32_t brush, int32_t x, int32_t y) {
  draw_rectangle_clipped(x, y, x + resource_cell, y + resource_cell, pack_color(0, 0, 0));
  draw_brush_preview(brush, x + 1, y + 1, x + resource_cell - 1, y + resource_cell - 1);
  if (brush == active_brush) draw_raised_bevel(x + 1, y + 1, x + resource_cell - 1, y + resource_cell - 1);
}

bool brushes_in_cell(int32_t v, int32_t start) { return v >= start + 1 && v <= start + resource_cell - 1; }

}  // namespace

void paint_brushes(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t n = brush_count;
  if (n <= 0) return;
  const int32_t rows = (y2 - y1 + 1) / resource_cell;
  brush_visible_rows = rows;
  if (brush_first + brush_columns * rows - 1 > n) brush_first = n - brush_columns * rows + 1;
  if (brush_first < 2) brush_first = 2;
  // A row shows while its cells' insides fit the area; their bottom outlines may fall one pixel
  // below it, where the clip cuts them. So every stored row is drawn and the last brushes can be
  // scrolled to when the area's height is a whole number of rows.
  push_clip(x1, y1, x2, y2);
  draw_brush_cell(1, x1, y1);
  int32_t cells = 0, y = y1, k = brush_first;
  do {
    for (int32_t c = 0; c < brush_columns; ++c)
      if (k + c <= n) {
        draw_brush_cell(k + c, x1 + brushes_scrolled_left + resource_cell * c, y);
        ++cells;
      }
    y += resource_cell;
    k += brush_columns;
  } while (y + resource_cell - 1 <= y2);
  pop_clip();
  brush_scroll_max = n - cells + 1;
}

void clickedbrush(int32_t x, int32_t y) {
  const int32_t n = brush_count;
  if (n <= 0) return;
  int32_t hit = 0;
  if (x >= 1 && x <= resource_cell - 1 && y >= 1 && y <= resource_cell - 1) hit = 1;
  for (int32_t r = 0; !hit && r < brush_visible_rows; ++r)
    for (int32_t c = 0; !hit && c < brush_columns; ++c) {
      const int32_t k = brush_first + brush_columns * r + c;
      if (k <= n && brushes_in_cell(x, brushes_scrolled_left + resource_cell * c) && brushes_in_cell(y, resource_cell * r))
        hit = k;
    }
  if (!hit) return;
  const tbrushrecord& brush = brush_at(hit);
  brush_spacing = brush.spacing;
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
  int32_t x1 = p.x1, y1 = p.y1, x2 = p.x1 + brushes_width - 1, y2 = p.y2;
  if (p.x1 == 0 && p.y1 == 0) place_window(brushes_width, brushes_min_height, x1, y1, x2, y2);
  keep_on_desktop(x1, y1, x2, y2);
  const int32_t window = create_window(x1, y1, x2, y2, tr("Brushes"), brushes_flags);
  if (!window) return;
  brushes_window = window;
  twinrecord& w = window_table[window];
  if (starting_up) w.workspace = p.workspace;
  w.close_proc = closebrushes;
  w.min_width = w.max_width = brushes_width;
  w.min_height = brushes_min_height;
  brush_tab = 1;
  begin_objects();
  add_paint_area(4, 23, -18, -3, paint_brushes);
  add_mouse_area(4, 23, -18, -3, clickedbrush);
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
  remember_window_placement(brush_window_placement, brushes_window);
  close_window(brushes_window);
  brushes_window = 0;
}
