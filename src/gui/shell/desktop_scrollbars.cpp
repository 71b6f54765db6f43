// The desktop scroll bars (see desktop_scrollbars.h).
#include "gui/shell/desktop_scrollbars.h"

#include "gui/controls/scrollbar.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/windows/desktop.h"
#include "gui/windows/window_table.h"

// Treats the screen as a view onto a larger desktop: moving a bar shifts the coordinates of the
// shown windows without wf_fixed the opposite way. Both entry points pass their own position,
// range and last position to one routine, which repaints the bar first and then applies the change
// since the last call.
int32_t desktop_hscroll_pos = 0, desktop_hscroll_max = 0, desktop_hscroll_last = 0;
int32_t desktop_vscroll_pos = 0, desktop_vscroll_max = 0, desktop_vscroll_last = 0;

namespace {

void desktop_scroll(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t position,
                    int32_t maximum, int32_t& last, bool horizontal) {
  fill_rect(x1, y1, x2, y2, desktop_color);
  draw_scrollbar(x1, y1, x2, y2, position, 0, maximum, 0, 0);
  update_rect(x1, y1, x2, y2);
  if (position == last) return;
  // Scrolling forward moves windows back: last 10 and position 30 give a shift of -20.
  const int32_t shift = last - position;
  for (int32_t i = 1; i <= max_windows; ++i) {
    if (!window_shown(i) || (window_table[i].flags & wf_fixed)) continue;
    twinrecord& w = window_table[i];
    if (horizontal) {
      w.x1 += shift;
      w.x2 += shift;
    } else {
      w.y1 += shift;
      w.y2 += shift;
    }
  }
  redraw_desktop();
  // Updates the caller's global; without it the next call would apply the same shift again.
  last = position;
}

}  // namespace

void desktop_hscroll(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  desktop_scroll(x1, y1, x2, y2, desktop_hscroll_pos, desktop_hscroll_max, desktop_hscroll_last,
                 true);
}

void desktop_vscroll(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  desktop_scroll(x1, y1, x2, y2, desktop_vscroll_pos, desktop_vscroll_max, desktop_vscroll_last,
                 false);
}
