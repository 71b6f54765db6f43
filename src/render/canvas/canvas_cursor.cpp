// The canvas's pointer shape (see canvas_cursor.h).
#include "render/canvas/canvas_cursor.h"

#include <cstdlib>

#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "gui/controls/object_painter.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/cursors.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/view_coords.h"
#include "render/canvas/view_zoom.h"

namespace {

struct tbox {
  int32_t x1, y1, x2, y2;
};

bool near(int32_t px, int32_t py, int32_t hx, int32_t hy) {
  return std::abs(px - hx) <= 2 && std::abs(py - hy) <= 2;
}

bool inside(int32_t px, int32_t py, const tbox& b) {
  return px >= b.x1 && px <= b.x2 && py >= b.y1 && py <= b.y2;
}

// The resize handles of a box: corners first, then the midpoints of the top and bottom edges, then
// of the left and right edges (mx, my); a later hit wins. 0 when none is hit.
int32_t handle_shape(int32_t px, int32_t py, const tbox& b, int32_t mx, int32_t my) {
  int32_t shape = 0;
  if (near(px, py, b.x1, b.y1) || near(px, py, b.x2, b.y2)) shape = cursor_size_nwse;
  if (near(px, py, b.x2, b.y1) || near(px, py, b.x1, b.y2)) shape = cursor_size_nesw;
  if (near(px, py, mx, b.y1) || near(px, py, mx, b.y2)) shape = cursor_size_ns;
  if (near(px, py, b.x1, my) || near(px, py, b.x2, my)) shape = cursor_size_we;
  return shape;
}

// The current image map's rectangle (its first two points) in "Map select tool" mode.
bool current_map_box(const timagerecord& r, tbox& b) {
  if (imagemap_mode != map_select_mode || r.current_map < 1 || r.current_map > r.map_count) return false;
  const timagemaprecord& m = r.maps[r.current_map - 1];
  if (m.point_count < 2 || !m.points) return false;
  b = {m.points[0].x, m.points[0].y, m.points[1].x, m.points[1].y};
  return true;
}

// The current slice in "Select slice tool" mode.
bool current_slice_box(const timagerecord& r, tbox& b) {
  if (slice_mode != slice_select_mode || r.current_slice < 1 || r.current_slice > r.slice_count) return false;
  const tslicerecord& s = r.slices[r.current_slice - 1];
  b = {s.x1, s.y1, s.x2, s.y2};
  return true;
}

// Handles of the current map or slice box, else the move shape inside it.
void box_tool_shape(int32_t px, int32_t py, const tbox& b, int32_t& shape) {
  const int32_t handle =
      handle_shape(px, py, b, b.x1 + (b.x2 - b.x1 + 1) / 2, b.y1 + (b.y2 - b.y1 + 1) / 2);
  if (handle) shape = handle;
  else if (inside(px, py, b)) shape = cursor_move_box;
}

// The text tool: over the edited box and its handles, or the text shape over a visible text layer.
void text_tool_shape(const timagerecord& r, int32_t px, int32_t py, int32_t& shape) {
  tbox b{};
  if (call_hook_or(false, textedit_state_hook, b.x1, b.y1, b.x2, b.y2)) {
    shape = inside(px, py, b) ? cursor_text : cursor_move_box;
    const int32_t handle = handle_shape(px, py, b, b.x1 + (b.x2 - b.x1) / 2, b.y1 + (b.y2 - b.y1) / 2);
    if (handle) shape = handle;
    return;
  }
  for (int32_t i = 0; i < r.layer_count; ++i) {
    const tlayerrecord& l = r.layers[i];
    if (l.kind != layer_kind_text || !l.visible || !l.text_record) continue;
    const ttextlayerrecord& t = *l.text_record;
    if (inside(px, py, {l.x + t.box_x1, l.y + t.box_y1, l.x + t.box_x2, l.y + t.box_y2})) {
      shape = cursor_text;
      return;
    }
  }
}

}  // namespace

void canvas_cursor(int32_t x, int32_t y, int32_t& shape) {
  const int32_t window = callback_window;
  if (!window_in_use(window)) return;
  const twinrecord& w = window_table[window];
  const int32_t image = w.image;
  const timagerecord* r = image_record(image);
  if (!r) return;
  if (!on_picture(w, x, y)) {
    shape = cursor_arrow;
    return;
  }
  if (effect_jobs[image].active) {
    shape = cursor_effect_busy;
    return;
  }
  shape = tool_cursor;
  int32_t px = 0, py = 0;
  screen_to_image(image, x, y, px, py);
  tbox b{};
  switch (current_tool) {
    case tool_zoom:
      if (alt_down()) shape = cursor_zoom_out;
      break;
    case tool_move: {
      const int32_t g = call_hook_or(0, guide_at_hook, image, x, y);
      if (g >= 1 && g <= r->guide_count) {
        if (r->guides[g - 1].kind == 2) shape = cursor_guide_horizontal;
        else if (r->guides[g - 1].kind == 3) shape = cursor_guide_vertical;
      }
      break;
    }
    case tool_image_map:
      if (current_map_box(*r, b)) box_tool_shape(px, py, b, shape);
      break;
    case tool_slice:
      if (current_slice_box(*r, b)) box_tool_shape(px, py, b, shape);
      break;
    case tool_text:
      text_tool_shape(*r, px, py, shape);
      break;
    default:
      break;
  }
  if (active_window != window && window_in_use(active_window) &&
      (window_table[active_window].flags & wf_modal))
    shape = cursor_pan;
}
