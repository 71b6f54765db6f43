// Wheel steps on the integer fields and sliders of a window.
#include "gui/interaction/wheel.h"

#include <algorithm>

#include "gui/controls/object_reader.h"
#include "gui/controls/object_stream.h"
#include "gui/windows/redraw.h"
#include "os/input_state.h"

void wheel_window(int32_t window, int32_t step) {
  if (window == 0) return;
  bool changed = false;
  walk_shown_objects(window, [&](const tobjectheader& h) {
    if (h.type != ot_int_spin && h.type != ot_int_slider) return true;
    // A greyed control refuses clicks; the wheel must not change it either.
    if (object_greyed(h)) return true;
    if (!object_contains(h, mouse_x, mouse_y)) return true;
    int32_t* value = static_cast<int32_t*>(object_read_pointer());
    const int32_t minimum = object_read_int();
    const int32_t maximum = object_read_int();
    if (!value || minimum > maximum) return true;
    const int64_t stepped = static_cast<int64_t>(*value) + step;
    const int32_t next = static_cast<int32_t>(std::clamp<int64_t>(stepped, minimum, maximum));
    changed = changed || next != *value;
    *value = next;
    return true;
  });
  if (changed) redraw_window(window);
}
