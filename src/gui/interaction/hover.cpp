// Pointer shapes and button highlight for the window under the mouse.
#include "gui/interaction/hover.h"

#include "gui/controls/object_painter.h"
#include "gui/controls/object_reader.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/cursors.h"
#include "os/input_state.h"

namespace {
// Shape of a corner: the diagonal given, or the one axis that can change; 0 when neither can.
int32_t corner_shape(int32_t diagonal, bool width_fixed, bool height_fixed) {
  if (width_fixed && height_fixed) return 0;
  if (width_fixed) return cursor_size_ns;
  if (height_fixed) return cursor_size_we;
  return diagonal;
}

bool in(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The ordinal of the push button under the mouse (0 none) and the shape the objects ask for.
void walk_objects(int32_t window, int32_t x, int32_t y, int32_t& button, int32_t& shape) {
  // The walk does not stop at the first hit, so where objects overlap the later one in the stream
  // overrides the button or shape of an earlier one.
  tobjectwalk walk;
  object_walk_begin(walk, window);
  while (object_walk_next_shown(walk)) {
    const tobjectheader& h = walk.header;
    if (!object_contains(h, x, y)) continue;
    if (h.type >= ot_plain_button && h.type <= ot_state_button) {
      button = walk.button_number;
    } else if (h.type == ot_cursor_area) {
      // The shape comes from a variable and is read afresh on every walk; a 0 there drops the
      // shape set by an earlier object.
      shape = read_int_at(object_read_pointer());
    } else if (h.type == ot_cursor_callback) {
      const auto proc = object_read_proc<tcursorproc>();
      if (proc) {
        // Set before the call so that the procedure can tell which window it is asked about. With
        // flag 1 it gets the point relative to the object: x = 120 over an object starting at 100
        // is passed as 20.
        callback_window = window;
        const bool relative = (h.flags & 1) != 0;
        proc(relative ? x - h.x1 : x, relative ? y - h.y1 : y, h.x1, h.y1, h.x2, h.y2, shape);
      }
    }
  }
}

void set_hover_object(int32_t window, int32_t value) {
  // Without this test the window would be repainted on every call while the mouse rests on one
  // button.
  if (window_table[window].hover_object == value) return;
  window_table[window].hover_object = value;
  redraw_window(window);
}
}  // namespace

int32_t window_under_mouse(int32_t x, int32_t y) { return window_at(x, y); }

int32_t border_shape(int32_t window, int32_t x, int32_t y) {
  const twinrecord& r = window_table[window];
  if (!(r.flags & wf_resizable)) return 0;
  // Equal limits mean that the size cannot change, so no arrow is offered for that axis.
  const bool width_fixed = r.min_width == r.max_width, height_fixed = r.min_height == r.max_height;
  const bool left = in(x, r.x1, r.x1 + 2), right = in(x, r.x2 - 2, r.x2);
  const bool top = in(y, r.y1, r.y1 + 2), bottom = in(y, r.y2 - 2, r.y2);
  // Corners come before the sides, because a corner point lies in two bands at once.
  if ((left && top) || (right && bottom))
    return corner_shape(cursor_size_nwse, width_fixed, height_fixed);
  if ((right && top) || (left && bottom))
    return corner_shape(cursor_size_nesw, width_fixed, height_fixed);
  if ((in(x, r.x1, r.x1 + 3) || right) && in(y, r.y1 + 3, r.y2 - 3))
    return width_fixed ? 0 : cursor_size_we;
  if ((in(y, r.y1, r.y1 + 3) || bottom) && in(x, r.x1 + 3, r.x2 - 3))
    return height_fixed ? 0 : cursor_size_ns;
  return 0;
}

void track_hover(int32_t highlight) {
  const int32_t x = mouse_x, y = mouse_y;
  const bool on_desktop = in(x, desktop_area.x1, desktop_area.x2) &&
                          in(y, desktop_area.y1, desktop_area.y2);
  const int32_t window = on_desktop ? window_under_mouse(x, y) : 0;
  int32_t button = 0, shape = 0;
  if (window) {
    walk_objects(window, x, y, button, shape);
    // Asked again because a cursor procedure called during the walk may have closed the window.
    if (window_in_use(window)) {
      const int32_t border = border_shape(window, x, y);
      // The border wins over whatever the objects asked for, but a border shape of 0 leaves their
      // shape standing.
      if (border) shape = border;
    }
  }
  set_cursor(shape ? shape : cursor_arrow);
  // The pointer shape is already set by now; only the highlight depends on button_hover.
  if (!button_hover) return;
  if (!highlight) button = 0;
  if (window_in_use(window)) set_hover_object(window, button);
  // Takes the highlight off the windows the mouse has left: moving from window 3 to window 5
  // resets and repaints 3. Off the desktop window is 0, so every highlight goes.
  for (int32_t w = 1; w <= max_windows; ++w)
    if (w != window && window_in_use(w) && window_table[w].hover_object) set_hover_object(w, 0);
}
