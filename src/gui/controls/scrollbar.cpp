// Scroll-bar geometry and mouse handling: thumb size and place, the arrow repeat, page steps and the
// thumb drag.
#include "gui/controls/scrollbar.h"

#include "gui/surface/primitives.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/clock.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/rounding.h"

// Turns a mouse press on a scroll bar into changes of the caller's position variable, and computes
// where the thumb lies. drag_scrollbar sorts the press by its place along the bar: the arrows and
// the thumb run loops that last until the button is released, while a press on the track makes one
// page step and returns. The handlers share a tscrollbar that points at the caller's position and
// maximum, so each change is written straight to the caller and then painted by scrollbar_repaint.
int32_t scrollbar_idle = -1;

// The length is about track² / range: a track of 200 with 0..999 gives a ratio of 5 and a thumb of
// 40. The cap of two thirds of the track is applied after the minimum of 30, so it wins on short
// tracks: a track of 30 gives 20.
int32_t scrollbar_thumb_length(int32_t track_length, int32_t minimum, int32_t maximum) {
  const float t = static_cast<float>(track_length);
  float ratio = static_cast<float>(static_cast<int64_t>(maximum) - minimum + 1) / t;
  // Keeps the division below from meeting a zero or negative ratio when maximum lies below
  // minimum.
  if (ratio < 0.0001f) ratio = 0.0001f;
  int32_t k = round_int(t / ratio);
  if (k < 30) k = 30;
  const int32_t limit = round_int(t / 1.5f);
  if (k > limit) k = limit;
  return k;
}

tscrollthumb scrollbar_thumb(int32_t track_start, int32_t track_end, int32_t position,
                             int32_t minimum, int32_t maximum) {
  const int32_t t = track_end - track_start + 1;
  const int32_t k = scrollbar_thumb_length(t, minimum, maximum);
  int32_t start = track_start;
  if (t - k != 0) {
    // Position units per pixel of free track, so that position == maximum puts the thumb's last
    // pixel on track_end.
    const float scale = static_cast<float>(static_cast<int64_t>(maximum) - minimum) /
                        static_cast<float>(t - k);
    start = track_start + round_int(static_cast<float>(position - minimum) / scale);
  }
  return {start, start + k - 1};
}

void scrollbar_repaint(const tscrollbar& bar) {
  if (bar.repaint) {
    bar.repaint(bar.x1, bar.y1, bar.x2, bar.y2);
    return;
  }
  if (bar.client_only) redraw_client_only = -1;
  redraw_window(bar.window);
  redraw_client_only = 0;
}

namespace {

// Takes 64 bits so that callers can add a step to a position near the int32 limits without
// overflow.
int32_t clamp_position(int64_t v, int32_t minimum, int32_t maximum) {
  if (v < minimum) v = minimum;
  if (v > maximum) v = maximum;
  return static_cast<int32_t>(v);
}

void update_bar_window(int32_t window) {
  if (window >= 1 && window <= max_windows) {
    const twinrecord& w = window_table[window];
    update_rect(w.x1, w.y1, w.x2, w.y2);
  }
}

// Holding an arrow: one step at once, a pause, then steps that grow by one each round.
void repeat_arrow(const tscrollbar& bar, int32_t direction) {
  int32_t& position = *bar.position;
  int32_t step = direction;
  int32_t round = 0;
  poll_messages();
  scrollbar_idle = 0;
  // The button is looked at after each poll, so that no step is taken after the release.
  for (;;) {
    if (!mouse_button(1)) break;
    position = clamp_position(static_cast<int64_t>(position) + step, bar.minimum, *bar.maximum);
    ++round;
    // Growth starts with the second round, so the moves are 1, 1, 2, 3 and so on.
    if (round >= 2) step += direction;
    update_after_redraw = 0;
    scrollbar_repaint(bar);
    if (bar.window != 0) update_bar_window(bar.window);
    if (round == 1) delay_ms(150);
  }
  scrollbar_idle = -1;
  scrollbar_repaint(bar);
}

// Dragging the thumb: the position follows the pointer's distance from the press at the bar's
// scale.
void drag_thumb(const tscrollbar& bar, bool horizontal, float scale) {
  int32_t& position = *bar.position;
  poll_messages();
  int32_t press_x, press_y;
  get_mouse_xy(press_x, press_y);
  const int32_t press = horizontal ? press_x : press_y;
  const int32_t start_position = position;
  while (mouse_left) {
    processmessages_for_pointer();
    int32_t x, y;
    get_mouse_xy(x, y);
    const int32_t now = horizontal ? x : y;
    if (now == press) continue;
    // Computed from the position at the press, not the last one, so rounding errors don't add up
    // during the drag.
    position = clamp_position(
        static_cast<int64_t>(start_position) - round_int(static_cast<float>(press - now) * scale),
        bar.minimum, *bar.maximum);
    update_after_redraw = 0;
    scrollbar_idle = -1;
    scrollbar_repaint(bar);
    if (bar.window != 0) update_bar_window(bar.window);
    scrollbar_idle = 0;
  }
}

}  // namespace

void drag_scrollbar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& position,
                    int32_t minimum, int32_t& maximum, int32_t window, tscrollrepaint repaint,
                    int32_t client_only, int32_t page_step) {
  if (maximum < position || minimum >= maximum) return;
  const tscrollbar bar = {x1, y1, x2, y2, &position, minimum, &maximum,
                          window, repaint, client_only, page_step};
  const bool horizontal = scrollbar_is_horizontal(x1, y1, x2, y2);
  const int32_t low = horizontal ? x1 : y1;
  const int32_t high = horizontal ? x2 : y2;
  int32_t mx, my;
  get_mouse_xy(mx, my);
  const int32_t at = horizontal ? mx : my;

  if (at >= low && at <= low + 13) return repeat_arrow(bar, -1);
  if (at >= high - 13 && at <= high) return repeat_arrow(bar, 1);

  // The drag's own geometry: the track is the bar less 15 pixels at each end.
  const int32_t t = high - low + 1 - 30;
  const int32_t k = scrollbar_thumb_length(t, minimum, maximum);
  // Avoids dividing by zero when the thumb fills the track.
  const int32_t room = (t - k) == 0 ? 1 : t - k;
  float scale = static_cast<float>(static_cast<int64_t>(maximum) - minimum) /
                static_cast<float>(room);
  if (scale == 0.0f) scale = 0.5f;
  // For a bar at 0..229 with range 0..999 and position 500: t = 200, k = 40, scale is about 6.24,
  // and the thumb covers 95..134.
  const int32_t ts = low + 15 + round_int(static_cast<float>(position - minimum) / scale);
  const int32_t te = ts + k - 1;

  if (at >= low + 15 && at <= ts - 1) {
    position = clamp_position(static_cast<int64_t>(position) - page_step, minimum, maximum);
    scrollbar_repaint(bar);
    return;
  }
  if (at >= te + 1 && at <= high - 15) {
    position = clamp_position(static_cast<int64_t>(position) + page_step, minimum, maximum);
    scrollbar_repaint(bar);
    return;
  }
  // Reached for the thumb itself and for the single pixel between each arrow zone and the track.
  drag_thumb(bar, horizontal, scale);
}
