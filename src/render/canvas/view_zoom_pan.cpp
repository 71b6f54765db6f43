// Dragging the view of an image window: the pan loop (middle button, hand tool, a scroll bar's
// thumb, or a held key), the repaint of the strips a pan step uncovers, and the presses that reach
// an image window while a modal window is active.
#include <algorithm>

#include "gui/windows/desktop.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_move.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/rounding.h"
#include "render/canvas/canvas_repaint.h"
#include "render/canvas/view_coords.h"
#include "render/canvas/view_zoom.h"

namespace {

// Which control started the pan: 1 the left button, 2 the middle one, 0 a key.
int32_t pan_trigger() {
  if (mouse_left) return 1;
  if (mouse_middle) return 2;
  return 0;
}

bool trigger_held(int32_t trigger) {
  if (trigger == 1) return mouse_left != 0;
  if (trigger == 2) return mouse_middle != 0;
  if (key_pending()) read_key();
  return key_released == 0;
}

// One axis of a pan step. Without a scroll range the picture moves inside its view (offset);
// else the scroll follows the pointer (both axes) or the thumb's rule (this axis only).
void pan_axis(int32_t& scroll, int32_t limit, int32_t& offset, int32_t movement, bool both,
              int32_t pointer, int32_t start_pointer, int32_t start_scroll, float factor) {
  if (limit == 0) {
    offset += movement;
    return;
  }
  if (both) scroll -= movement;
  else scroll = round_int(static_cast<long double>(pointer - start_pointer) * factor) + start_scroll;
  scroll = std::clamp(scroll, 0, limit);
}

// The scroll area's paint procedure: each uncovered strip is a changed rectangle of the picture.
void repaint_uncovered(int32_t window, int32_t, int32_t, int32_t, int32_t, int32_t sx1, int32_t sy1,
                       int32_t sx2, int32_t sy2) {
  pan_repaint_strip(window, sx1, sy1, sx2, sy2);
}

}  // namespace

void pan_repaint_strip(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!window_in_use(window)) return;
  const int32_t image = window_table[window].image;
  if (!image_record(image)) return;
  int32_t ix1 = 0, iy1 = 0, ix2 = 0, iy2 = 0;
  screen_to_image(image, x1, y1, ix1, iy1);
  screen_to_image(image, x2, y2, ix2, iy2);
  update_after_redraw = 0;
  image_repaint_rect(image, ix1, iy1, ix2, iy2);
}

bool pan_repaint_step(int32_t image, int32_t old_scroll_x, int32_t old_scroll_y) {
  const timagerecord* r = image_record(image);
  if (!r || !window_in_use(r->window)) return false;
  const int32_t window = r->window;
  const twinrecord& w = window_table[window];
  if (r->zoom == 0 && (r->view_tab == 1 || r->view_tab == 2)) {
    scroll_window_area(window, w.x1 + w.view_x1, w.y1 + w.view_y1, w.x1 + w.view_x2,
                       w.y1 + w.view_y2, old_scroll_x - r->scroll_x, old_scroll_y - r->scroll_y,
                       repaint_uncovered);
    return true;
  }
  redraw_window_client(window);
  return false;
}

void image_pan(int32_t image, bool horizontal, bool vertical, float factor) {
  timagerecord* r = image_record(image);
  if (!r || !window_in_use(r->window)) return;
  const int32_t window = r->window;
  twinrecord& w = window_table[window];
  const int32_t trigger = pan_trigger();
  const bool both = horizontal && vertical;
  if (both) set_cursor(cursor_pan);

  const int32_t start_x = mouse_x, start_y = mouse_y;
  const int32_t start_sx = r->scroll_x, start_sy = r->scroll_y;
  int32_t last_x = start_x, last_y = start_y;
  bool copied = false;  // the view was last moved by copying screen pixels
  timer_tick = 0;
  while (trigger_held(trigger)) {
    processmessages_for_pointer();
    const int32_t x = horizontal && mouse_x >= 0 ? mouse_x : last_x;
    const int32_t y = vertical && mouse_y >= 0 ? mouse_y : last_y;
    if (x == last_x && y == last_y) {
      if (timer_tick) {
        timer_tick = 0;
        if (copied) redraw_window_client(window);
        copied = false;
      }
      continue;
    }
    const int32_t old_sx = r->scroll_x, old_sy = r->scroll_y;
    const int32_t old_ox = w.picture_offset_x, old_oy = w.picture_offset_y;
    pan_axis(r->scroll_x, r->scroll_limit_x, w.picture_offset_x, x - last_x, both, x, start_x,
             start_sx, factor);
    pan_axis(r->scroll_y, r->scroll_limit_y, w.picture_offset_y, y - last_y, both, y, start_y,
             start_sy, factor);
    last_x = x;
    last_y = y;
    if (r->scroll_x != old_sx || r->scroll_y != old_sy) {
      copied = pan_repaint_step(image, old_sx, old_sy);
    } else if (w.picture_offset_x != old_ox || w.picture_offset_y != old_oy) {
      redraw_window_client(window);
      copied = false;
    }
  }
  redraw_window(window);
}

void image_window_modal_click() {
  const int32_t window = window_at(mouse_x, mouse_y);
  if (!window_in_use(window)) return;
  const twinrecord& w = window_table[window];
  const int32_t image = w.image;
  if (!image_record(image)) return;
  if (mouse_in_rect(w.x1 + 3, w.y1 + 3, w.x2 - 3, w.y1 + 18)) {
    move_window(window, -1);
    return;
  }
  const tpixelrect p = picture_screen_rect(w);
  if (mouse_in_rect(p.x1, p.y1, p.x2, p.y2)) image_pan(image, true, true, 1.0f);
}
