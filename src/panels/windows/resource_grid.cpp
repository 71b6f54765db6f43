// The thumbnail grid of the Brushes and Patterns windows (see resource_grid.h).
#include "panels/windows/resource_grid.h"

#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "panels/windows/resource_windows.h"

namespace {

void resource_grid_cell(const tresourcegrid& grid, int32_t entry, int32_t x, int32_t y) {
  draw_rectangle_clipped(x, y, x + resource_cell, y + resource_cell, pack_color(0, 0, 0));
  if (grid.clip_preview) push_clip(x + 1, y + 1, x + resource_cell - 1, y + resource_cell - 1);
  grid.draw_preview(entry, x + 1, y + 1, x + resource_cell - 1, y + resource_cell - 1);
  if (grid.clip_preview) pop_clip();
  if (entry == grid.active) draw_raised_bevel(x + 1, y + 1, x + resource_cell - 1, y + resource_cell - 1);
}

// A click counts inside a cell's outline, not on it.
bool resource_grid_in_cell(int32_t v, int32_t start) { return v >= start + 1 && v <= start + resource_cell - 1; }

}  // namespace

void resource_grid_paint(const tresourcegrid& grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t n = grid.count;
  if (n <= 0) return;
  const int32_t lowest = grid.fixed_first ? 2 : 1;
  const int32_t rows = (y2 - y1 + 1) / resource_cell;
  *grid.visible_rows = rows;
  int32_t& first = *grid.first;
  if (first + grid.columns * rows - 1 > n) first = n - grid.columns * rows + 1;
  if (first < lowest) first = lowest;
  // A row shows while its cells' insides fit the area; their bottom outlines may fall one pixel
  // below it, where the clip cuts them. So every stored row is drawn and the last entries can be
  // scrolled to when the area's height is a whole number of rows.
  push_clip(x1, y1, x2, y2);
  if (grid.fixed_first) resource_grid_cell(grid, 1, x1, y1);
  int32_t cells = 0, y = y1, k = first;
  do {
    for (int32_t c = 0; c < grid.columns; ++c)
      if (k + c <= n) {
        resource_grid_cell(grid, k + c, x1 + grid.scrolled_left + resource_cell * c, y);
        ++cells;
      }
    y += resource_cell;
    k += grid.columns;
  } while (y + resource_cell - 1 <= y2);
  pop_clip();
  *grid.scroll_max = n - cells + 1;
}

int32_t resource_grid_hit(const tresourcegrid& grid, int32_t x, int32_t y) {
  const int32_t n = grid.count;
  if (n <= 0) return 0;
  if (grid.fixed_first && resource_grid_in_cell(x, 0) && resource_grid_in_cell(y, 0)) return 1;
  for (int32_t r = 0; r < *grid.visible_rows; ++r)
    for (int32_t c = 0; c < grid.columns; ++c) {
      const int32_t k = *grid.first + grid.columns * r + c;
      if (k <= n && resource_grid_in_cell(x, grid.scrolled_left + resource_cell * c) &&
          resource_grid_in_cell(y, resource_cell * r))
        return k;
    }
  return 0;
}
