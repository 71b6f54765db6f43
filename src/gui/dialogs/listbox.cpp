// Owner-drawn lists: the painter with its scroll bar and the press handling.
#include <algorithm>

#include "gui/controls/scrollbar.h"
#include "gui/dialogs/lists.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/windows/mouse.h"

namespace {

// Paints a scrolled list through a caller's row painter and turns a press into a row number or a
// drag of the scroll bar. The scroll offset counts pixels, not rows, so the top row may be partly
// hidden. draw_listbox stores the largest offset, and click_listbox uses the value it is handed to
// decide whether the bar is there. Both must therefore receive the same rectangle, flags and
// offsets, or presses would not match the painted rows.
constexpr int32_t bar_width = 13;  // the scroll bar covers x2 - 13 .. x2
constexpr int32_t rows_gap = 15;   // with the bar shown the rows end at x2 - 15

// The pressed part of the bar while the left button is held over one of its arrows.
int32_t pressed_arrow(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The result is 1 for the upper arrow, 2 for the lower one and 0 for neither.
  if (!mouse_button(1)) return 0;
  int32_t mx = 0, my = 0;
  get_mouse_xy(mx, my);
  if (mx < x1 || mx > x2) return 0;
  if (my >= y1 && my <= y1 + bar_width) return 1;
  if (my >= y2 - bar_width && my <= y2) return 2;
  return 0;
}

}  // namespace

int32_t listbox_max_scroll(int32_t y1, int32_t y2, int32_t row_count, int32_t row_height) {
  // The inside runs from y1 + 2 to y2 - 2. For y1 = 10 and y2 = 110 that is 97 pixels, so 10 rows
  // of 15 give 150 - 97 = 53.
  return row_height * row_count + (y1 + 2) - y2 + 1;
}

bool listbox_shows_scrollbar(int32_t maximum_scroll, int32_t flags) {
  return (flags & 1) || maximum_scroll > 0;
}

void draw_listbox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t row_count,
                  trowpainter row_painter, int32_t row_height, int32_t& scroll,
                  int32_t& maximum_scroll, int32_t flags) {
  maximum_scroll = listbox_max_scroll(y1, y2, row_count, row_height);
  // The lower bound is applied last, so a negative maximum yields offset 0.
  scroll = std::max(std::min(scroll, maximum_scroll), 0);
  if (listbox_shows_scrollbar(maximum_scroll, flags)) {
    draw_scrollbar(x2 - bar_width, y1, x2, y2, scroll, 0, std::max(maximum_scroll, 0),
                   pressed_arrow(x2 - bar_width, y1, x2, y2), 0);
    x2 -= rows_gap;
  }
  draw_sunken_field(x1, y1, x2, y2);
  if (!edit_box) draw_rectangle_clipped(x1 + 1, y1 + 1, x2 - 1, y2 - 1, pack_color(0, 0, 0));
  if (!row_painter || row_height <= 0) return;
  push_clip(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
  for (int32_t row = 1; row <= row_count; ++row) {
    const int32_t top = y1 + 2 - scroll + row_height * (row - 1);
    if (top > y2 - 2) break;
    // Rows wholly above the inside are skipped; a partly visible one is painted and cut by the
    // clip.
    if (top + row_height - 1 < y1 + 2) continue;
    row_painter(x1 + 2, top, x2 - 2, top + row_height - 1, row);
  }
  pop_clip();
}

void click_listbox(int32_t mouse_x, int32_t mouse_y, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   int32_t& selected, int32_t row_count, int32_t row_height, int32_t& scroll,
                   int32_t& maximum_scroll, int32_t flags, int32_t window) {
  if (listbox_shows_scrollbar(maximum_scroll, flags)) {
    if (mouse_x >= x2 - bar_width) {
      int32_t maximum = std::max(maximum_scroll, 0);
      drag_scrollbar(x2 - bar_width, y1, x2, y2, scroll, 0, maximum, window, nullptr, 0,
                     std::max(y2 - y1 - 30, 1));
      return;
    }
    x2 -= rows_gap;
  }
  if (mouse_x < x1 + 2 || mouse_x > x2 - 2 || row_height <= 0) return;
  // This reverses the row position used in painting: with y1 = 10, scroll 20 and rows of 15, a
  // press at 30 gives 38, and 38 / 15 + 1 is row 3.
  const int32_t offset = mouse_y - (y1 + 2 - scroll);
  if (offset < 0) return;
  const int32_t row = offset / row_height + 1;
  // A press below the last row leaves the selection as it was.
  if (row >= 1 && row <= row_count) selected = row;
}
