// Press feedback of buttons, title buttons, window controls and auto-repeat buttons.
#include "gui/interaction/press.h"

#include "gui/draw/panel.h"
#include "gui/draw/skin_piece.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/clock.h"
#include "os/event_pump.h"
#include "os/input_state.h"

namespace {

bool overlaps(const tpixelrect& a, const tpixelrect& b) {
  return !(a.x1 > b.x2 || a.y1 > b.y2 || a.x2 < b.x1 || a.y2 < b.y1);
}

// Windows that must stay in front of the pressed look: every window in front of the clicked window
// (all of them over the bare desktop).
void redraw_windows_in_front(int32_t clicked, const tpixelrect& area) {
  const bool on_window = window_in_use(clicked);
  for (int32_t i = 1; i <= max_windows; ++i) {
    if (i == clicked || !window_shown(i) || !overlaps(window_rect(i), area)) continue;
    if (on_window && !window_in_front(i, clicked)) continue;
    update_after_redraw = 0;
    redraw_window(i);
  }
}

// The pressed look over the area until the release, then the area as it was.
bool track_press(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const timagebuffer* picture,
                 bool keyed) {
  if (x1 > x2 || y1 > y2) return false;
  const tpixelrect area = {x1, y1, x2, y2};
  int32_t mx, my;
  get_mouse_xy(mx, my);
  const int32_t clicked = window_at(mx, my);

  timagebuffer* saved = new_image_buffer(x2 - x1 + 1, y2 - y1 + 1);
  get_image_clipped(x1, y1, x2, y2, saved);
  const int32_t saved_x = x1 < 0 ? 0 : x1, saved_y = y1 < 0 ? 0 : y1;

  push_clip(x1, y1, x2, y2);
  if (picture) {
    if (keyed) put_image_keyed_clipped(x1, y1, picture, window_close_key);
    else put_image_clipped(x1, y1, picture);
  } else if (button_clicked && x2 - x1 > 19) {
    draw_skin_face(x1, y1, x2, y2, button_clicked, button_clicked_key);
  } else {
    draw_sunken_bevel(x1, y1, x2, y2);
  }
  pop_clip();
  redraw_windows_in_front(clicked, area);
  update_rect(x1, y1, x2, y2);

  int32_t rounds = 0;
  poll_messages();
  while (mouse_left) {
    processmessages_for_pointer();
    ++rounds;
  }
  // A quick click still shows the pressed look for a moment.
  if (rounds < 5) delay_ms(10);
  if (saved->width > 0 && saved->height > 0) put_image(saved_x, saved_y, saved);
  free_image_buffer(saved);
  update_rect(x1, y1, x2, y2);
  return mouse_in_rect(x1, y1, x2, y2);
}

}  // namespace

bool track_button_press(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        const timagebuffer* pressed_picture) {
  return track_press(x1, y1, x2, y2, pressed_picture, true);
}

bool track_title_button(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        const timagebuffer* pressed_piece) {
  if (!window_in_use(window)) return false;
  const twinrecord& w = window_table[window];
  const int32_t right = (dialog_style == 2 && w.title_tab_width != 0) ? w.x1 + w.title_tab_width
                                                                       : w.x2;
  auto sx = [&](int32_t v) { return v >= 0 ? w.x1 + v : right + v + 1; };
  auto sy = [&](int32_t v) { return v >= 0 ? w.y1 + v : w.y2 + v + 1; };
  return track_press(sx(x1), sy(y1), sx(x2), sy(y2), pressed_piece, false);
}

bool track_control_press(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t window,
                         int32_t control) {
  if (!window_in_use(window)) return false;
  twinrecord& w = window_table[window];
  w.pressed_object = control;
  redraw_window(window);
  int32_t rounds = 0;
  poll_messages();
  while (mouse_left) {
    processmessages_for_pointer();
    ++rounds;
    const bool inside = mouse_in_rect(x1, y1, x2, y2);
    if (w.pressed_object != 0 && !inside) {
      w.pressed_object = 0;
      redraw_window(window);
    } else if (w.pressed_object == 0 && inside) {
      w.pressed_object = control;
      redraw_window(window);
    }
  }
  if (rounds < 5) delay_ms(10);
  const bool pressed = w.pressed_object != 0;
  w.pressed_object = 0;
  redraw_window(window);
  return pressed;
}

void track_repeat_press(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& value,
                        int32_t step, int32_t window) {
  const uint32_t pressed_at = get_ticks();
  value += step;
  redraw_window(window);
  draw_sunken_bevel(x1, y1, x2, y2);
  update_rect(x1, y1, x2, y2);
  // The steps come on the clock, not with events: the loop polls as the button's reader and sleeps
  // on its own.
  while (mouse_button(1)) {
    if (!mouse_in_rect(x1, y1, x2, y2) || get_ticks() - pressed_at <= 100) {
      delay_ms(1);  // nothing to do this round: give the processor back
      continue;
    }
    value += step;
    update_after_redraw = 0;
    redraw_window(window);
    draw_sunken_bevel(x1, y1, x2, y2);
    if (window_in_use(window)) {
      const twinrecord& w = window_table[window];
      update_rect(w.x1, w.y1, w.x2, w.y2);
    }
    delay_ms(50);
  }
  redraw_window(window);
}
