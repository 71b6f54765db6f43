// The grid pop-up of picker buttons.
#include <algorithm>

#include "gui/dialogs/color_chooser.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/surface/primitives.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"

// Shows a grid of numbered cells with a scroll bar and writes the number of the clicked cell into
// the caller's variable. choose_from_grid puts the cell sizes, the painter and pointers to the
// caller's value and count into file-level variables, because the paint and click callbacks
// receive only coordinates. build_grid_popup then creates the window and registers those
// callbacks. Painting and clicking both number cells through item_at, so they agree at every
// scroll position.
int32_t grid_popup_window = 0;
int32_t grid_popup_first_row = 0;
int32_t grid_popup_max_row = 0;

namespace {

int32_t cell_w = 0, cell_h = 0, grid_columns = 1, grid_rows = 1;
int32_t* chosen_value = nullptr;
const int32_t* item_count = nullptr;
tcellpainter cell_painter = nullptr;

// Items count from 1, row by row: with 5 columns and first row 2, cell j = 1, k = 3 is (2 + 1) * 5
// + 3 + 1 = 19.
int32_t item_at(int32_t j, int32_t k) {
  return (grid_popup_first_row + j) * grid_columns + k + 1;
}

bool item_exists(int32_t item) { return item >= 1 && item <= *item_count; }

void paint_cells(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_raised_bevel(x1, y1, x2, y2);
  const int32_t black = pack_color(0, 0, 0);
  for (int32_t j = 0; j < grid_rows; ++j)
    for (int32_t k = 0; k < grid_columns; ++k) {
      // The step is one pixel more than the cell, so neighbouring cells share an outline.
      const int32_t left = x1 + 4 + k * (cell_w + 1), top = y1 + 4 + j * (cell_h + 1);
      draw_rectangle_clipped(left, top, left + cell_w + 1, top + cell_h + 1, black);
      const int32_t item = item_at(j, k);
      if (!item_exists(item)) continue;
      if (cell_painter) cell_painter(item, left + 1, top + 1, left + cell_w, top + cell_h);
      if (item == *chosen_value) draw_raised_bevel(left + 1, top + 1, left + cell_w, top + cell_h);
    }
}

// (x, y) relative to the mouse area, whose corner is the first cell's outline corner.
void click_cell(int32_t x, int32_t y) {
  const int32_t k = x / (cell_w + 1), j = y / (cell_h + 1);
  // A press exactly on an outline picks nothing: with cells 20 wide, x = 42 gives k = 2 and equals
  // 2 * 21, while 43 lies inside.
  if (x <= k * (cell_w + 1) || y <= j * (cell_h + 1) || k >= grid_columns || j >= grid_rows) return;
  const int32_t item = item_at(j, k);
  if (!item_exists(item)) return;
  *chosen_value = item;
  close_window(grid_popup_window);
}

void build_grid_popup(int32_t x, int32_t y) {
  int32_t x1 = x, y1 = y;
  int32_t x2 = x + grid_columns * (cell_w + 1) + 23, y2 = y + grid_rows * (cell_h + 1) + 8;
  keep_on_desktop(x1, y1, x2, y2);
  grid_popup_window = create_window(x1, y1, x2, y2, "", wf_modal | wf_fixed | wf_no_title);
  if (grid_popup_window == 0) return;
  window_table[grid_popup_window].focus_button = 0;
  begin_objects();
  add_paint_area(0, 0, -1, -1, paint_cells);
  add_mouse_area(4, 4, -20, -5, click_cell);
  add_scrollbar(-18, 4, -5, -5, &grid_popup_first_row, 0, &grid_popup_max_row);
  end_objects(grid_popup_window);
  show_window(grid_popup_window);
}

}  // namespace

void choose_from_grid(int32_t x, int32_t y, int32_t cell_width, int32_t cell_height, int32_t columns,
                      int32_t rows, int32_t& value, int32_t& count, tcellpainter painter, int32_t) {
  // The file-level variables serve one pop-up at a time, so this test must precede the
  // assignments.
  if (window_in_use(grid_popup_window)) return;
  cell_w = std::max(cell_width, 1);
  cell_h = std::max(cell_height, 1);
  grid_columns = std::max(columns, 1);
  grid_rows = std::max(rows, 1);
  chosen_value = &value;
  item_count = &count;
  cell_painter = painter;
  // 23 items in 5 columns and 3 visible rows give 23 / 5 - 3 + 1 = 2, which shows rows 2 to 4.
  grid_popup_max_row = std::max(count / grid_columns - grid_rows + 1, 0);
  grid_popup_first_row = 0;
  while (grid_rows * grid_columns / 2 + grid_popup_first_row < value &&
         grid_popup_first_row < grid_popup_max_row)
    ++grid_popup_first_row;
  build_grid_popup(x, y);
  wait_left_release();
  run_popup(grid_popup_window, grid_popup_first_row, grid_popup_max_row, true);
  close_window(grid_popup_window);
  // The callbacks dereference both pointers without a test, so they stay set until the window has
  // been closed.
  chosen_value = nullptr;
  item_count = nullptr;
}
