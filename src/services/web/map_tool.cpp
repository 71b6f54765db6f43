// The image-map tool (map_tool.h): selecting, resizing and moving rectangles and circles, and
// drawing the three shapes.
#include "services/web/map_tool.h"

#include <algorithm>
#include <cstdlib>

#include "app/config/settings_render.h"
#include "app/config/settings_tools.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "os/cursors.h"
#include "os/memory.h"
#include "os/translation.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "render/canvas/canvas_repaint.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/infobar.h"
#include "render/canvas/view_coords.h"
#include "services/web/image_maps.h"
#include "services/web/slices.h"
#include "services/web/web_edges.h"
#include "services/web/web_hooks.h"
#include "tools/paint/pointer_marks.h"

namespace {

constexpr int32_t map_select_variant = 1;
constexpr int32_t web_tools_map_page = 4;

struct tmapbox {
  int32_t x1, y1, x2, y2;
};

tmapbox box_of(const timagemaprecord& m) { return {m.points[0].x, m.points[0].y, m.points[1].x, m.points[1].y}; }

void store_box(timagemaprecord& m, const tmapbox& b) {
  m.points[0] = {b.x1, b.y1};
  m.points[1] = {b.x2, b.y2};
}

void repaint_boxes(int32_t image, const tmapbox& a, const tmapbox& b) {
  image_repaint_rect(image, std::min({a.x1, a.x2, b.x1, b.x2}) - 2, std::min({a.y1, a.y2, b.y1, b.y2}) - 2,
                     std::max({a.x1, a.x2, b.x1, b.x2}) + 2, std::max({a.y1, a.y2, b.y1, b.y2}) + 2);
}

// The map the gesture works on, or nil once it is gone (an image closed under the loop).
timagemaprecord* live_map(int32_t image, int32_t map) {
  timagerecord* r = image_record(image);
  if (!r || !r->maps || map < 1 || map > r->map_count || r->maps[map - 1].point_count < 2) return nullptr;
  return &r->maps[map - 1];
}

// Ends a drag: drops the undo step when nothing moved, else marks the image changed.
void finish_drag(int32_t image, int32_t map, const tmapbox& start) {
  const timagemaprecord* m = live_map(image, map);
  if (!m) return;
  const tmapbox b = box_of(*m);
  if (b.x1 == start.x1 && b.y1 == start.y1 && b.x2 == start.x2 && b.y2 == start.y2) {
    undo_free_step(image, undo_history[image].step_count);
    return;
  }
  timagerecord* r = image_record(image);
  r->modified = -1;
  stamp_image_change(*r);
}

// The edges of the box at the press that the handle moves follow the pointer; the others stay, so
// a handle dragged past the opposite edge turns the box over that edge instead of losing it.
void resizeshape(int32_t image, int32_t map, uint32_t edges) {
  if (!undo_add(image, image_record(image)->current_layer, undo_kind_maps, tr("map resize"))) return;
  timagemaprecord* m = live_map(image, map);
  if (!m) return;
  const tmapbox start = box_of(*m);
  while (mouse_left) {
    processmessages_for_pointer();
    m = live_map(image, map);
    if (!m) return;
    int32_t qx = 0, qy = 0;
    screen_to_image(image, mouse_x, mouse_y, qx, qy);
    const tmapbox old = box_of(*m);
    tmapbox b = start;
    if (edges & edge_left) b.x1 = qx;
    if (edges & edge_right) b.x2 = qx;
    if (edges & edge_top) b.y1 = qy;
    if (edges & edge_bottom) b.y2 = qy;
    if (b.x2 < b.x1) std::swap(b.x1, b.x2);
    if (b.y2 < b.y1) std::swap(b.y1, b.y2);
    store_box(*m, b);
    repaint_boxes(image, old, b);
  }
  finish_drag(image, map, start);
}

void moveshape(int32_t image, int32_t map, const tmapbox& start) {
  if (!undo_add(image, image_record(image)->current_layer, undo_kind_maps, tr("map move"))) return;
  int32_t px = 0, py = 0;
  drag_start_point(px, py);
  set_cursor(web_drag_cursor);
  while (mouse_left) {
    processmessages_for_pointer();
    timagemaprecord* m = live_map(image, map);
    if (!m) return;
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
    screen_to_image(image, px, py, ax, ay);
    screen_to_image(image, mouse_x, mouse_y, bx, by);
    const tmapbox old = box_of(*m);
    const tmapbox b{start.x1 + bx - ax, start.y1 + by - ay, start.x2 + bx - ax, start.y2 + by - ay};
    store_box(*m, b);
    repaint_boxes(image, old, b);
  }
  finish_drag(image, map, start);
}

void map_select_click(int32_t image, int32_t x, int32_t y) {
  timagerecord* r = image_record(image);
  for (int32_t i = r->map_count; r->maps && i >= 1; --i) {
    const timagemaprecord& m = r->maps[i - 1];
    if (m.shape == map_shape_polygon) {
      // Polygons are neither picked nor moved by the tool.
      if (point_in_map_polygon(x, y, image, i)) return;
      continue;
    }
    if ((m.shape != map_shape_rectangle && m.shape != map_shape_circle) || !m.points || m.point_count < 2) continue;
    const tmapbox b = box_of(m);
    if (i == r->current_map)
      if (const uint32_t edges = handle_at(b.x1, b.y1, b.x2, b.y2, x, y)) {
        resizeshape(image, i, edges);
        return;
      }
    if (b.x1 <= x && x <= b.x2 && b.y1 <= y && y <= b.y2) {
      if (r->current_map != i) {
        r->current_map = i;
        if (r->window > 0) redraw_window(r->window);
      }
      moveshape(image, i, b);
      return;
    }
  }
  if (r->current_map != 0) {
    r->current_map = 0;
    if (r->window > 0) redraw_window(r->window);
  }
}

// A rectangle or circle drawn from the press corner (x, y) until the release.
void drag_new_box(int32_t image, int32_t map, int32_t x, int32_t y) {
  int32_t px = 0, py = 0;
  drag_start_point(px, py);
  while (mouse_left) {
    processmessages_for_pointer();
    timagemaprecord* m = live_map(image, map);
    if (!m) return;
    int32_t sx = mouse_x, sy = mouse_y;
    tmapbox b{x, y, x, y};
    if (map_style == 2 || map_style == 3) {
      int32_t qx = 0, qy = 0;
      screen_to_image(image, sx, sy, qx, qy);
      if (map_style == 2) {
        qy = b.y1 + (qx - b.x1);
      } else {
        b.x1 = qx - map_fixed_width / 2;
        b.y1 = qy - map_fixed_height / 2;
        qx = b.x1 + map_fixed_width - 1;
        qy = b.y1 + map_fixed_height - 1;
      }
      image_to_screen(image, qx, qy, sx, sy);
    }
    draw_rulermarks(sx, sy);
    infobar_showrect(image, px, py, std::abs(sx - px) + 1, std::abs(sy - py) + 1);
    update_pointerinfo(sx, sy);
    screen_to_image(image, sx, sy, b.x2, b.y2);
    if (b.x2 < b.x1) std::swap(b.x1, b.x2);
    if (b.y2 < b.y1) std::swap(b.y1, b.y2);
    const tmapbox old = box_of(*m);
    store_box(*m, b);
    repaint_boxes(image, old, b);
  }
}

// A left press, including one whose release the pump took before the loop looked.
bool pressed(int32_t button, bool& was_down) {
  const bool down = read_button_state(button);
  const bool fresh = (down && !was_down) || (!down && take_unseen_click(button));
  was_down = down;
  return fresh;
}

// Vertices, one per left press, the last one following the pointer; a right press drops that
// floating vertex and ends the polygon. Keys typed meanwhile wait for the main loop.
void drag_new_polygon(int32_t image, int32_t map) {
  bool left_down = true, right_down = false;
  for (;;) {
    processmessages_for_pointer();
    timagemaprecord* m = live_map(image, map);
    if (!m) return;
    int32_t qx = 0, qy = 0;
    screen_to_image(image, mouse_x, mouse_y, qx, qy);
    m->points[m->point_count - 1] = {qx, qy};
    if (const timagerecord* r = image_record(image); r->window > 0) redraw_window_client(r->window);
    if (pressed(3, right_down) || quit_requested) {
      --m->point_count;
      wait_every_button_up();
      return;
    }
    if (pressed(1, left_down)) {
      mem_resize(m->points, int64_t{m->point_count} * sizeof(tmappoint),
                 int64_t{m->point_count + 1} * sizeof(tmappoint));
      m->points[m->point_count] = {qx, qy};
      ++m->point_count;
    }
  }
}

void map_create_click(int32_t image, int32_t x, int32_t y) {
  timagerecord* r = image_record(image);
  if (!undo_add(image, r->current_layer, undo_kind_maps, tr("map"))) return;
  show_maps = -1;
  const int32_t shape = imagemap_mode == 2   ? map_shape_rectangle
                        : imagemap_mode == 3 ? map_shape_circle
                                             : map_shape_polygon;
  const int32_t map = image_map_append(image, shape, x, y, x, y);
  r = image_record(image);
  if (r->window > 0) redraw_window(r->window);
  if (shape == map_shape_polygon)
    drag_new_polygon(image, map);
  else
    drag_new_box(image, map, x, y);
  web_image_changed(image);
  if (web_tools_window != 0) web_tools_tab = web_tools_map_page;
}

}  // namespace

void map_tool(int32_t image, int32_t x, int32_t y) {
  if (!image_record(image)) return;
  if (imagemap_mode == map_select_variant)
    map_select_click(image, x, y);
  else
    map_create_click(image, x, y);
}
