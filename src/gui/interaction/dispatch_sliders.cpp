// Presses on sliders: a press near the knob drags it while the left button is held; a press
// elsewhere on the groove sets the value from the pointer at once and follows it while the pointer
// stays on the slider. Values map linearly onto the groove's pixels; an empty range (minimum equal
// to maximum) keeps the knob at the left end and the value at the minimum.
#include <cstdlib>

#include "gui/controls/object_stream.h"
#include "gui/interaction/dispatch_internal.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/rounding.h"

namespace {

// One slider's binding, integer or single.
struct tslider {
  const tobjectheader* h;
  bool single;
  void* variable;
  long double minimum, maximum;
  tobjectproc proc;       // type 49: after every change
  bool proc_first;        // flag 1: the procedure runs before the redraw
};

long double current_value(const tslider& s) {
  return s.single ? static_cast<long double>(read_single_at(s.variable))
                  : static_cast<long double>(read_int_at(s.variable));
}

// The pixel column of the knob.
int32_t knob_x(const tslider& s) {
  const long double range = s.maximum - s.minimum;
  if (range == 0) return s.h->x1;
  const int32_t width = s.h->x2 - s.h->x1 + 1;
  return s.h->x1 + round_int((current_value(s) - s.minimum) * width / range);
}

// The value at a pixel column, kept within the range.
long double value_at(const tslider& s, int32_t x) {
  const long double range = s.maximum - s.minimum;
  const int32_t width = s.h->x2 - s.h->x1 + 1;
  long double v = s.minimum;
  if (range != 0 && width > 0) v = s.minimum + static_cast<long double>(x - s.h->x1) * range / width;
  const long double low = s.minimum < s.maximum ? s.minimum : s.maximum;
  const long double high = s.minimum < s.maximum ? s.maximum : s.minimum;
  if (v > high) v = high;
  if (v < low) v = low;
  return v;
}

// Stores the value of column x; true when the variable changed.
bool store(const tslider& s, int32_t x) {
  const long double v = value_at(s, x);
  if (s.single) {
    const float f = static_cast<float>(v);
    if (f == read_single_at(s.variable)) return false;
    write_single_at(s.variable, f);
  } else {
    const int32_t i = round_int(v);
    if (i == read_int_at(s.variable)) return false;
    write_int_at(s.variable, i);
  }
  return true;
}

// A change shown: the procedure before or after the window's redraw.
void show_change(const tslider& s, int32_t window, bool screen_copy) {
  if (s.proc && s.proc_first) s.proc();
  if (!window_in_use(window)) return;
  if (screen_copy) {
    update_after_redraw = 0;
    redraw_window(window);
    const twinrecord& w = window_table[window];
    update_rect(w.x1, w.y1, w.x2, w.y2);
  } else {
    redraw_window(window);
  }
  if (s.proc && !s.proc_first) s.proc();
}

}  // namespace

void press_slider(tdispatch& d, const tobjectheader& h) {
  tslider s{&h, h.type == ot_float_slider, object_read_pointer(), 0, 0, nullptr, false};
  if (s.single) {
    s.minimum = object_read_single();
    s.maximum = object_read_single();
  } else {
    s.minimum = object_read_int();
    s.maximum = object_read_int();
  }
  if (h.type == ot_int_slider_callback) {
    s.proc = object_read_proc<tobjectproc>();
    s.proc_first = (h.flags & 0x1) != 0;
  }
  if (!s.variable) return;
  const int32_t window = d.window;

  if (std::abs(d.x - knob_x(s)) <= 3) {
    // Drag the knob: the window is repainted off the screen update and copied whole.
    int32_t last_x = d.x;
    poll_messages();
    while (mouse_left && window_in_use(window)) {
      processmessages_for_pointer();
      if (mouse_x != last_x) {
        last_x = mouse_x;
        if (store(s, mouse_x)) show_change(s, window, true);
      } else if (timer_tick && s.proc) {
        // While the pointer rests the procedure still runs on every tick.
        timer_tick = 0;
        s.proc();
      }
    }
    return;
  }
  if (store(s, d.x)) show_change(s, window, false);
  poll_messages();
  while (mouse_left && window_in_use(window)) {
    processmessages_for_pointer();
    if (mouse_x >= h.x1 && mouse_x <= h.x2 && mouse_y >= h.y1 && mouse_y <= h.y2 && store(s, mouse_x))
      show_change(s, window, false);
  }
}
