// The path tool, node rules, edits and shape conversions of vector paths (see paths.h).
#include "tools/paths/paths.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/config/settings_tools.h"
#include "app/run/main_loop.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/rounding.h"
#include "render/canvas/view_coords.h"
#include "tools/paths/path_records.h"

namespace {

// Builds and edits vector paths node by node. Clicks of the path tool and the shape conversions
// both go through path_add_node, where the rules of subpath_add_node place, remove or join nodes;
// closing a subpath opens an empty one for the next click. An edit press searches the visible
// paths for a point within reach, then drags it or retracts its handles. Joined segments each
// store the anchor they share, so an edit writes both copies. Clicks record a history step before
// changing a path and end with paths_changed; the shape conversions do neither.
constexpr const char* path_step = "Path";
// The circle's control-point distance as a fraction of the radius.
constexpr float ellipse_kappa = 0.5522847498f;

bool near(float a, float b, float tolerance) { return a - tolerance <= b && b <= a + tolerance; }

// The image's current path, made valid: the last path when the number points nowhere.
tpathrecord* current_path_of(timagerecord& r) {
  if (!r.paths || r.path_count < 1) return nullptr;
  if (r.current_path < 1 || r.current_path > r.path_count) r.current_path = r.path_count;
  return &r.paths[r.current_path - 1];
}

void set_segment(tpathpoint& s, float sx, float sy, float c1x, float c1y, float c2x, float c2y, float ex, float ey) {
  s.start_x = sx, s.start_y = sy, s.control1_x = c1x, s.control1_y = c1y;
  s.control2_x = c2x, s.control2_y = c2y, s.end_x = ex, s.end_y = ey;
}

// Adds the five corner nodes of a shape as a new subpath of the current path.
tsubpathrecord* add_shape(int32_t image, const float (&nodes)[5][2]) {
  timagerecord* r = image_record(image);
  if (!r) return nullptr;
  if (!current_path_of(*r)) add_named_path(*r, "Circle");
  tpathrecord& path = *current_path_of(*r);
  path.visible = -1;
  append_subpath(path);
  // The subpath is kept by number, not by reference: a closing fifth node appends another subpath,
  // which may move the array. The lookup on return relies on this number.
  const int32_t target = path.subpath_count;
  for (const auto& node : nodes) path_add_node(image, r->current_path, target, node[0], node[1]);
  return path_subpath(current_path_of(*r), target);
}

// ---- Edits ----

enum tdragkind : int32_t { drag_start = 1, drag_control1 = 2, drag_control2 = 3, drag_end = 4 };

bool hits(float u, float v, int32_t x, int32_t y) {
  // Widened to 64 bits so that the difference cannot overflow. The reach is a square: a point at
  // 10.4 rounds to 10 and is hit from x 6 to 14.
  return std::abs(int64_t{round_int(u)} - x) <= edit_tolerance && std::abs(int64_t{round_int(v)} - y) <= edit_tolerance;
}

// Moves the point of the drag to P and its neighbours as the drag kind says.
void apply_drag(tsubpathrecord& sub, int32_t k, int32_t kind, float px, float py) {
  tpathpoint& s = sub.segments[k];
  tpathpoint* previous = k > 0 ? &sub.segments[k - 1] : nullptr;
  tpathpoint* next = k + 1 < sub.segment_count ? &sub.segments[k + 1] : nullptr;
  switch (kind) {
    case drag_start: {
      // The shift is taken before the anchor is overwritten. The handles on both sides move by it,
      // so they keep their position relative to the anchor.
      const float dx = px - s.start_x, dy = py - s.start_y;
      s.start_x = px, s.start_y = py, s.control1_x += dx, s.control1_y += dy;
      if (previous) previous->end_x = px, previous->end_y = py, previous->control2_x += dx, previous->control2_y += dy;
      break;
    }
    case drag_control1:
      s.control1_x = px, s.control1_y = py;
      // Mirrors the opposite handle through the anchor: with the anchor at 10 and this handle
      // pulled to 13, the other one goes to 7. Once this handle is marked as pulled, it moves
      // alone.
      if (!s.handle1_pulled && previous)
        previous->control2_x = s.start_x - (px - s.start_x), previous->control2_y = s.start_y - (py - s.start_y);
      break;
    case drag_control2:
      s.control2_x = px, s.control2_y = py;
      if (!s.handle2_pulled && next)
        next->control1_x = s.end_x - (px - s.end_x), next->control1_y = s.end_y - (py - s.end_y);
      break;
    case drag_end: {
      const float dx = px - s.end_x, dy = py - s.end_y;
      s.end_x = px, s.end_y = py, s.control2_x += dx, s.control2_y += dy;
      if (next) next->start_x = px, next->start_y = py, next->control1_x += dx, next->control1_y += dy;
      break;
    }
    default: break;
  }
}

void path_drag_point(int32_t image, tsubpathrecord& sub, int32_t k, int32_t kind) {
  if (!undo_add(image, 0, undo_kind_paths, path_step)) {
    wait_button_up(1);
    return;
  }
  const timagerecord& r = image_table[image];
  // A value no real position takes, so the first pass moves the point to the pointer even when the
  // mouse has not moved yet.
  int32_t last_x = INT32_MIN, last_y = INT32_MIN;
  while (mouse_left) {
    int32_t px = 0, py = 0;
    screen_to_image(image, mouse_x, mouse_y, px, py);
    if (px != last_x || py != last_y) {
      apply_drag(sub, k, kind, static_cast<float>(px), static_cast<float>(py));
      last_x = px, last_y = py;
      if (r.window) redraw_window(r.window);
    }
    processmessages_for_pointer();
  }
  tpathpoint& s = sub.segments[k];
  // The marks are set after the loop, so an unmarked pair of handles mirrors during this whole
  // drag and moves independently from the next one on.
  if (kind == drag_control1) {
    s.handle1_pulled = -1;
    if (k > 0) sub.segments[k - 1].handle2_pulled = -1;
  } else if (kind == drag_control2) {
    s.handle2_pulled = -1;
    if (k + 1 < sub.segment_count) sub.segments[k + 1].handle1_pulled = -1;
  }
  paths_changed(image);
}

// A press on an anchor in handle mode: both of its handles go back onto it.
void retract_handles(int32_t image, tsubpathrecord& sub, int32_t k, bool at_start) {
  if (!undo_add(image, 0, undo_kind_paths, path_step)) {
    wait_button_up(1);
    return;
  }
  tpathpoint& s = sub.segments[k];
  if (at_start) {
    // Clearing the marks on both sides lets the two handles mirror each other again at the next
    // drag.
    s.control1_x = s.start_x, s.control1_y = s.start_y, s.handle1_pulled = 0;
    if (k > 0) {
      tpathpoint& p = sub.segments[k - 1];
      p.control2_x = s.start_x, p.control2_y = s.start_y, p.handle2_pulled = 0;
    }
  } else {
    s.control2_x = s.end_x, s.control2_y = s.end_y, s.handle2_pulled = 0;
    if (k + 1 < sub.segment_count) {
      tpathpoint& n = sub.segments[k + 1];
      n.control1_x = s.end_x, n.control1_y = s.end_y, n.handle1_pulled = 0;
    }
  }
  paths_changed(image);
  wait_button_up(1);
}

}  // namespace

void paths_changed(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r) return;
  r->modified = -1;
  layers_changed = -1;
  if (r->window) redraw_window(r->window);
}

// Tries the rules in a fixed order: first node, completing an open end, removal, then a new
// segment. Since removal comes before closing, a click near both a removable node and the first
// point removes the node.
bool subpath_add_node(tsubpathrecord& sub, float x, float y, int32_t combine) {
  const int32_t n = sub.segments ? sub.segment_count : 0;
  if (n == 0) {
    tpathpoint& s = append_segment(sub);
    // The new entry is zeroed, so end_placed stays 0 and the next click fills in the end instead
    // of adding a segment.
    set_segment(s, x, y, x, y, 0, 0, 0, 0);
    sub.combine_mode = combine;
    return false;
  }
  tpathpoint& last = sub.segments[n - 1];
  if (!last.end_placed) {
    last.control2_x = last.end_x = x;
    last.control2_y = last.end_y = y;
    last.end_placed = -1;
    last.handle1_pulled = last.handle2_pulled = last.closes = 0;
    return false;
  }
  for (int32_t k = 2; k <= n; ++k) {
    const tpathpoint& s = sub.segments[k - 1];
    if (!near(s.end_x, x, node_tolerance) || !near(s.end_y, y, node_tolerance)) continue;
    if (k < n) {
      // With segments AB, BC and CD, a click on C stretches segment 2 to run from B to D and
      // removes segment 3. k counts from 1, so used as a 0-based index it names the following
      // segment.
      tpathpoint& joined = sub.segments[k - 1];
      const tpathpoint& following = sub.segments[k];
      joined.control2_x = following.control2_x, joined.control2_y = following.control2_y;
      joined.end_x = following.end_x, joined.end_y = following.end_y;
      joined.handle2_pulled = following.handle2_pulled;
      joined.closes = following.closes;
      remove_segment(sub, k);
    } else {
      remove_segment(sub, n - 1);
    }
    return false;
  }
  // Copied out before the append, which may move the array and leave the reference last pointing
  // at freed memory.
  const float sx = last.end_x, sy = last.end_y;
  const float fx = sub.segments[0].start_x, fy = sub.segments[0].start_y;
  const bool closes = near(fx, x, node_tolerance) && near(fy, y, node_tolerance);
  tpathpoint& s = append_segment(sub);
  // Snaps to the exact first point, so a closed outline has no gap of up to node_tolerance.
  if (closes) x = fx, y = fy;
  set_segment(s, sx, sy, sx, sy, x, y, x, y);
  s.end_placed = -1;
  s.closes = closes ? -1 : 0;
  sub.combine_mode = combine;
  return closes;
}

void path_add_node(int32_t image, int32_t path, int32_t subpath, float x, float y) {
  tpathrecord* p = image_path(image, path);
  tsubpathrecord* sub = path_subpath(p, subpath);
  // The setting counts from 1 and the stored mode from 0. A missing path or subpath ends here,
  // because path_subpath answers a null path with null.
  if (!sub || !subpath_add_node(*sub, x, y, path_combine_mode - 1)) return;
  // The append may move the subpath array, so sub must not be used after it.
  append_subpath(*p);
  p->current_subpath = p->subpath_count;
}

void pathtool_click(int32_t image, float x, float y) {
  timagerecord* r = image_record(image);
  if (!r) return;
  if (!undo_add(image, 0, undo_kind_paths, path_step)) {
    wait_button_up(1);
    return;
  }
  // Comes after the history step, so a path or subpath made here belongs to the same step as its
  // node.
  if (!current_path_of(*r)) add_named_path(*r, path_step);
  tpathrecord& path = *current_path_of(*r);
  if (!path.subpaths || path.subpath_count < 1) {
    path.subpath_count = 0;
    append_subpath(path);
  }
  if (path.current_subpath < 1 || path.current_subpath > path.subpath_count) path.current_subpath = path.subpath_count;
  path.visible = -1;
  path_add_node(image, r->current_path, path.current_subpath, x, y);
  paths_changed(image);
  wait_button_up(1);
}

void path_edit_click(int32_t image, int32_t x, int32_t y, int32_t anchors_only) {
  timagerecord* r = image_record(image);
  if (!r || !r->paths) return;
  // Later paths are tried first, and the first hit ends the search, so one press edits one point.
  for (int32_t pi = r->path_count - 1; pi >= 0; --pi) {
    tpathrecord& path = r->paths[pi];
    if (!path.visible || !path.subpaths) continue;
    for (int32_t si = 0; si < path.subpath_count; ++si) {
      tsubpathrecord& sub = path.subpaths[si];
      for (int32_t k = 0; sub.segments && k < sub.segment_count; ++k) {
        const tpathpoint& s = sub.segments[k];
        // An incomplete segment's end and second control point are not drawn: nothing to grab.
        const bool has_end = s.end_placed != 0;
        const bool on_start = hits(s.start_x, s.start_y, x, y);
        const bool on_end = has_end && hits(s.end_x, s.end_y, x, y);
        if (anchors_only) {
          if (on_start || on_end) return path_drag_point(image, sub, k, on_start ? drag_start : drag_end);
          continue;
        }
        // Handles are tested before anchors. On a straight segment they lie on the anchors, so a
        // press there pulls a handle out; retracting is reached when neither handle of this
        // segment is within reach.
        if (hits(s.control1_x, s.control1_y, x, y)) return path_drag_point(image, sub, k, drag_control1);
        if (has_end && hits(s.control2_x, s.control2_y, x, y)) return path_drag_point(image, sub, k, drag_control2);
        if (on_start || on_end) return retract_handles(image, sub, k, on_start);
      }
    }
  }
}

void path_from_ellipse(int32_t image, float left, float top, float right, float bottom) {
  const float cx = left + (right - left) / 2, cy = top + (bottom - top) / 2;
  // Starts at the top and goes round by the right side; the controls below follow the same order.
  // The last node repeats the first, which closes the outline.
  const float nodes[5][2] = {{cx, top}, {right, cy}, {cx, bottom}, {left, cy}, {cx, top}};
  tsubpathrecord* sub = add_shape(image, nodes);
  // In a very small box the node rules take neighbouring nodes for one and remove segments, so
  // fewer than four may be left; these then stay straight.
  if (!sub || !sub->segments || sub->segment_count < 4) return;
  // For a radius of 100 the handles reach about 55.2 from the anchors, which brings a cubic curve
  // very close to a quarter circle.
  const float kx = (right - left) / 2 * ellipse_kappa, ky = (bottom - top) / 2 * ellipse_kappa;
  const float controls[4][4] = {{cx + kx, top, right, cy - ky},
                                {right, cy + ky, cx + kx, bottom},
                                {cx - kx, bottom, left, cy + ky},
                                {left, cy - ky, cx - kx, top}};
  for (int32_t k = 0; k < 4; ++k) {
    tpathpoint& s = sub->segments[k];
    s.control1_x = controls[k][0], s.control1_y = controls[k][1];
    s.control2_x = controls[k][2], s.control2_y = controls[k][3];
  }
}

void path_from_rectangle(int32_t image, float left, float top, float right, float bottom) {
  const float nodes[5][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
  add_shape(image, nodes);
}

bool subpath_bounds(const tsubpathrecord& sub, float& x, float& y, float& width, float& height) {
  x = y = width = height = 0;
  if (!sub.segments || sub.segment_count < 1) return false;
  float x1 = sub.segments[0].start_x, y1 = sub.segments[0].start_y, x2 = x1, y2 = y1;
  for (int32_t k = 0; k < sub.segment_count; ++k) {
    const tpathpoint& s = sub.segments[k];
    x1 = std::min({x1, s.start_x, s.end_x}), x2 = std::max({x2, s.start_x, s.end_x});
    y1 = std::min({y1, s.start_y, s.end_y}), y2 = std::max({y2, s.start_y, s.end_y});
  }
  // Both edges count, so anchors at 10 and 20 give a width of 11, and anchors that all coincide
  // give 1.
  x = x1, y = y1, width = x2 - x1 + 1, height = y2 - y1 + 1;
  return true;
}

bool path_bounds(int32_t image, int32_t path, int32_t subpath, float& x, float& y, float& width, float& height) {
  const tsubpathrecord* sub = path_subpath(image_path(image, path), subpath);
  if (!sub) {
    x = y = width = height = 0;
    return false;
  }
  return subpath_bounds(*sub, x, y, width, height);
}
