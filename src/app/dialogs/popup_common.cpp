// The library pop-ups' shared window, list and redraw routines (see popup_internal.h).
#include "app/dialogs/popup_internal.h"

#include <algorithm>

#include "app/dialogs/library_popups.h"
#include "app/ui/skin.h"
#include "app/ui/text_viewer.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/primitives.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/hooks.h"

namespace {

// Holds what the library pop-ups have in common: creating the window under the tool options bar,
// converting between list cells and pixels, painting and wheel-scrolling a grid, and the redraws
// after a pick. Each pop-up passes in its own window number and scroll state, and nothing is
// stored here. The wheel is limited by the maximum that painting sets, so a list has to be painted
// before it can scroll.
constexpr int32_t wheel_step = 15;
constexpr int32_t above_bar_bottom = 14;

// The bottom edge of the tool options bar; the desktop's top while the bar is closed.
int32_t tool_options_bottom() {
  const int32_t bar = call_hook_or(0, info_bar_window_hook);
  if (window_in_use(bar)) return window_table[bar].y2;
  // The 14 added here cancels the 14 that create_library_popup subtracts, so the window then
  // starts exactly at the desktop's top.
  return desktop_area.y1 + above_bar_bottom;
}

}  // namespace

int32_t create_library_popup(int32_t x1, int32_t x2, int32_t depth, std::string_view title,
                             void (*close_proc)(), void (*key_proc)(int32_t window, int32_t key)) {
  const int32_t bottom = tool_options_bottom();
  const int32_t window =
      create_window(x1, bottom - above_bar_bottom, x2, bottom + depth, title, wf_close | wf_modal | wf_fixed | wf_click_outside);
  if (window == 0) return 0;
  // Also serves as the pop-up's identity: library_popup_open compares it.
  window_table[window].close_proc = close_proc;
  window_table[window].key_proc = key_proc;
  return window;
}

bool library_popup_open(int32_t window, void (*close_proc)()) {
  return window_in_use(window) && window_table[window].close_proc == close_proc;
}

void redraw_tool_options_bar() {
  const int32_t bar = call_hook_or(0, info_bar_window_hook);
  if (window_shown(bar)) redraw_window(bar);
}

void after_library_pick(int32_t popup) {
  if (window_in_use(popup)) redraw_window(popup);
  redraw_tool_options_bar();
  wait_left_release();
}

int32_t popup_list_cell(int32_t x, int32_t y, int32_t scroll, int32_t cell, int32_t per_row) {
  if (x < 0 || y < 0 || cell < 1) return 0;
  // With 24-pixel cells, 8 a row and scroll 30, the point (50, 20) is column 2 and row (20 + 30) /
  // 24 = 2, so cell 2 * 8 + 2 + 1 = 19. The entry count is not known here; callers check it.
  const int32_t column = x / cell, row = (y + scroll) / cell;
  if (column >= per_row) return 0;
  return row * per_row + column + 1;
}

int32_t popup_list_max(int32_t count, int32_t per_row, int32_t cell, int32_t height) {
  // Rounds up to count a partly filled last row: 20 entries at 8 a row make 3 rows, and with
  // 24-pixel cells in a 50-pixel view the maximum is 72 - 50 = 22.
  const int32_t rows = per_row > 0 ? (count + per_row - 1) / per_row : 0;
  return std::max(0, rows * cell - height);
}

void paint_popup_cells(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t count, int32_t cell,
                       int32_t per_row, int32_t& scroll, int32_t& maximum, void (*paint_cell)(int32_t n, int32_t x, int32_t y)) {
  fill_rect_clipped(x1, y1, x2, y2, window_color);
  maximum = popup_list_max(count, per_row, cell, y2 - y1 + 1);
  // Comes after the new maximum, so a list that became shorter is not left scrolled past its end.
  scroll = std::max(0, std::min(scroll, maximum));
  for (int32_t n = 1; n <= count; ++n) {
    const int32_t x = x1 + ((n - 1) % per_row) * cell;
    const int32_t y = y1 + ((n - 1) / per_row) * cell - scroll;
    if (y <= y2 && y + cell >= y1) paint_cell(n, x, y);
  }
}

void scroll_popup_list(int32_t key, int32_t& scroll, int32_t maximum) {
  if (key == wheel_key_down) scroll += wheel_step;
  else if (key == wheel_key_up) scroll -= wheel_step;
  else return;
  scroll = std::max(0, std::min(scroll, maximum));
}
