// The slice tool (slice_tool.h): selecting, the handle drag with its neighbours, and drawing with
// the split of the slices underneath.
#include "services/web/slice_tool.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/config/settings_render.h"
#include "app/config/settings_tools.h"
#include "gui/draw/rubber_shapes.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/translation.h"
#include "render/canvas/canvas_repaint.h"
#include "render/canvas/infobar.h"
#include "render/canvas/view_coords.h"
#include "services/web/slices.h"
#include "services/web/web_edges.h"
#include "tools/paint/pointer_marks.h"
#include "tools/shapes/shape_drag.h"

namespace {

constexpr int32_t slice_select_variant = 2;

// Inclusive corners in image pixels. During a drag the second corner may lie left of or above the
// first.
struct tslicerect {
  int32_t x1, y1, x2, y2;
};

tslicerect rect_of(const tslicerecord& s) { return {s.x1, s.y1, s.x2, s.y2}; }

// Gives an empty list when the image has no slice array.
std::vector<tslicerect> slice_rects(const timagerecord& r) {
  std::vector<tslicerect> rects;
  for (int32_t i = 0; r.slices && i < r.slice_count; ++i) rects.push_back(rect_of(r.slices[i]));
  return rects;
}

// Compares by position in the list, so the same rectangles in another order count as different.
bool same_rects(const std::vector<tslicerect>& a, const std::vector<tslicerect>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].x1 != b[i].x1 || a[i].y1 != b[i].y1 || a[i].x2 != b[i].x2 || a[i].y2 != b[i].y2) return false;
  return true;
}

// Either end of the span [a1, a2] lies within [b1, b2].
bool spans_touch(int32_t a1, int32_t a2, int32_t b1, int32_t b2) {
  return (a1 >= b1 && a1 <= b2) || (a2 >= b1 && a2 <= b2);
}

// The slices whose facing edge touches an edge that the handle moves.
std::vector<int32_t> neighbours_of(const timagerecord& r, int32_t c, uint32_t edges) {
  std::vector<int32_t> list;
  const tslicerecord& cur = r.slices[c - 1];
  for (int32_t i = 1; i <= r.slice_count; ++i) {
    if (i == c) continue;
    const tslicerecord& s = r.slices[i - 1];
    const bool across = spans_touch(s.x1, s.x2, cur.x1, cur.x2);
    const bool along = spans_touch(s.y1, s.y2, cur.y1, cur.y2);
    // Bounds are inclusive, so slices touch when one ends at 49 and the other starts at 50. The
    // numbers collected count from 1, like current_slice.
    if (((edges & edge_top) && across && s.y2 + 1 == cur.y1) ||
        ((edges & edge_bottom) && across && s.y1 - 1 == cur.y2) ||
        ((edges & edge_left) && along && s.x2 + 1 == cur.x1) || ((edges & edge_right) && along && s.x1 - 1 == cur.x2))
      list.push_back(i);
  }
  return list;
}

// The current slice's moving edges follow the pointer and the neighbours' facing edges follow them.
void drag_slice_edges(timagerecord& r, int32_t c, uint32_t edges, const std::vector<int32_t>& neighbours, int32_t qx,
                      int32_t qy) {
  tslicerecord& cur = r.slices[c - 1];
  const tslicerecord old = cur;
  // Each step tests against the edges before the move and leaves the pair adjacent again, which is
  // what lets the next step match. With the current top at 50 and a neighbour ending at 49, a
  // pointer at 60 gives 60 and 59.
  for (int32_t n : neighbours) {
    tslicerecord& s = r.slices[n - 1];
    if ((edges & edge_top) && s.y2 + 1 == old.y1) s.y2 = qy - 1;
    if ((edges & edge_bottom) && s.y1 - 1 == old.y2) s.y1 = qy + 1;
    if ((edges & edge_left) && s.x2 + 1 == old.x1) s.x2 = qx - 1;
    if ((edges & edge_right) && s.x1 - 1 == old.x2) s.x1 = qx + 1;
  }
  if (edges & edge_top) cur.y1 = qy;
  if (edges & edge_bottom) cur.y2 = qy;
  if (edges & edge_left) cur.x1 = qx;
  if (edges & edge_right) cur.x2 = qx;
}

void repaint_union(int32_t image, const tslicerect& a, const tslicerect& b) {
  // All four coordinates of each axis are compared because a dragged edge may have passed its
  // opposite one.
  image_repaint_rect(image, std::min({a.x1, a.x2, b.x1, b.x2}) - 2, std::min({a.y1, a.y2, b.y1, b.y2}) - 2,
                     std::max({a.x1, a.x2, b.x1, b.x2}) + 2, std::max({a.y1, a.y2, b.y1, b.y2}) + 2);
}

// Drags the handle of the current slice c until the left button is up. The edges may pass each
// other while the button is held; at the release the slice and the neighbours that followed it are
// put in order and inside the image again.
void resizeslice(int32_t image, int32_t c, uint32_t edges) {
  timagerecord* r = image_record(image);
  // Taken before anything moves, to tell at the release whether the drag changed a slice.
  const std::vector<tslicerect> before = slice_rects(*r);
  // Without an undo step nothing is moved.
  if (!undo_add(image, r->current_layer, undo_kind_slices, tr("slice resize"))) return;
  r = image_record(image);
  // The neighbours are fixed at the start, so slices that the moving edge happens to meet on its
  // way are not dragged along.
  const std::vector<int32_t> neighbours = neighbours_of(*r, c, edges);
  while (mouse_left) {
    // The loop ends only because handling messages updates mouse_left and the pointer position.
    // Messages can also change the image, so the record is fetched again and the drag stops if the
    // image or the slice is gone.
    processmessages_for_pointer();
    r = image_record(image);
    if (!r || c > r->slice_count) return;
    int32_t qx = 0, qy = 0;
    screen_to_image(image, mouse_x, mouse_y, qx, qy);
    const tslicerect old = rect_of(r->slices[c - 1]);
    drag_slice_edges(*r, c, edges, neighbours, qx, qy);
    repaint_union(image, old, rect_of(r->slices[c - 1]));
  }
  r = image_record(image);
  if (!r) return;
  std::vector<int32_t> followed = neighbours;
  // neighbours_of leaves out c itself, but it needs ordering and clamping as well.
  followed.push_back(c);
  for (int32_t n : followed) {
    tslicerecord& s = r->slices[n - 1];
    order_and_clamp(s.x1, s.y1, s.x2, s.y2, r->width, r->height);
  }
  // Compared after clamping, so a drag past the border that ends at the old edges counts as no
  // change: its undo step is dropped and the image is not marked as changed.
  if (same_rects(before, slice_rects(*r))) {
    undo_free_step(image, undo_history[image].step_count);
    return;
  }
  web_image_changed(image);
}

// Walks the slices in number order and acts on the first hit. Handles are tested for the current
// slice only, and before its interior, so a press on a handle resizes.
void slice_select_click(int32_t image, int32_t x, int32_t y) {
  timagerecord* r = image_record(image);
  for (int32_t i = 1; r && r->slices && i <= r->slice_count; ++i) {
    const tslicerecord& s = r->slices[i - 1];
    if (i == r->current_slice) {
      if (const uint32_t edges = handle_at(s.x1, s.y1, s.x2, s.y2, x, y)) {
        resizeslice(image, i, edges);
        return;
      }
    }
    // The edges themselves do not count: a slice from 10 to 20 is hit at 11 to 19.
    if (s.x1 < x && x < s.x2 && s.y1 < y && y < s.y2) {
      // Slices are not moved by dragging: the current one only shows that it would be.
      if (i == r->current_slice)
        set_cursor(web_drag_cursor);
      else
        image_slice_select(image, i, -1);
      return;
    }
  }
}

// The rubber band of draw mode until the release; the drawn rectangle in image pixels, in order.
tslicerect drag_new_slice(int32_t image, int32_t x, int32_t y) {
  int32_t px = 0, py = 0;
  // px and py are the start in screen pixels, used for the size in the info bar; x and y are the
  // same drag's anchor in image pixels.
  drag_start_point(px, py);
  tslicerect n{x, y, x, y};
  const tpixelrect clip = picture_clip(image);
  while (mouse_left) {
    processmessages_for_pointer();
    draw_rulermarks(mouse_x, mouse_y);
    infobar_showrect(image, mouse_x, mouse_y, std::abs(mouse_x - px) + 1, std::abs(mouse_y - py) + 1);
    update_pointerinfo(mouse_x, mouse_y);
    screen_to_image(image, mouse_x, mouse_y, n.x2, n.y2);
    // The anchor is set again on every pass because the fixed-size style below overwrites it.
    n.x1 = x;
    n.y1 = y;
    // Style 2 makes a square from the horizontal distance alone, sign included: from (50, 50) with
    // the pointer at x = 30 the far corner is (30, 30), whatever the pointer's y.
    if (slice_style == 2) {
      n.y2 = n.y1 + (n.x2 - n.x1);
    } else if (slice_style == 3) {
      // Style 3 centres a fixed size on the pointer: width 100 at x = 200 gives 150 to 249, both
      // inclusive.
      n.x1 = n.x2 - slice_fixed_width / 2;
      n.y1 = n.y2 - slice_fixed_height / 2;
      n.x2 = n.x1 + slice_fixed_width - 1;
      n.y2 = n.y1 + slice_fixed_height - 1;
    }
    int32_t sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0;
    image_to_screen(image, n.x1, n.y1, sx1, sy1);
    image_to_screen(image, n.x2, n.y2, sx2, sy2);
    // Ordering and snapping work on screen copies; n keeps its direction and is not snapped.
    int32_t ax1 = std::min(sx1, sx2), ay1 = std::min(sy1, sy2), ax2 = std::max(sx1, sx2), ay2 = std::max(sy1, sy2);
    snap_screenrect(image, ax1, ay1, ax2, ay2, ax1, ay1, ax2, ay2);
    show_rubber_box(clip, ax1, ay1, ax2, ay2);
  }
  hide_rubber_box(clip);
  // Ordered but not clamped to the image. If the button is already up, the result is the single
  // pixel of the click.
  if (n.x2 < n.x1) std::swap(n.x1, n.x2);
  if (n.y2 < n.y1) std::swap(n.y1, n.y2);
  return n;
}

// Relies on slice_tool having found the image, as the record is used without a check.
void slice_draw_click(int32_t image, int32_t x, int32_t y) {
  timagerecord* r = image_record(image);
  if (!undo_add(image, r->current_layer, undo_kind_slices, tr("slice add"))) return;
  show_slices = -1;
  r = image_record(image);
  // The first slice drawn needs something to cut: one slice over the whole picture, whose remains
  // then fill the area around the new one.
  if (r->slice_count < 1) image_slice_add(image, 0, 0, r->width - 1, r->height - 1);
  const tslicerect n = drag_new_slice(image, x, y);
  // Splitting must come before adding, or the new slice would overlap its own rectangle and be cut
  // away.
  split_slices_around(image, n.x1, n.y1, n.x2, n.y2);
  image_slice_add(image, n.x1, n.y1, n.x2, n.y2);
  web_image_changed(image);
}

}  // namespace

// Orders first, then clamps: with width 200, 250 and -5 become 0 and 199, while 210 to 250 shrinks
// to column 199. The inner max keeps the upper limit at 0 for an empty image, since std::clamp
// needs limits in order.
void order_and_clamp(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, int32_t width, int32_t height) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  x1 = std::clamp(x1, 0, std::max(width - 1, 0));
  x2 = std::clamp(x2, 0, std::max(width - 1, 0));
  y1 = std::clamp(y1, 0, std::max(height - 1, 0));
  y2 = std::clamp(y2, 0, std::max(height - 1, 0));
}

// Replaces each slice that overlaps the rectangle by the parts around it. Those parts lie outside
// the rectangle, so the walk passes over them when it reaches them, and it ends.
void split_slices_around(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  timagerecord* r = image_record(image);
  int32_t i = 1;
  while (r && i <= r->slice_count) {
    // A copy, because the record is deleted before its corners are used for the pieces.
    const tslicerecord s = r->slices[i - 1];
    if (x1 > s.x2 || y1 > s.y2 || x2 < s.x1 || y2 < s.y1) {
      ++i;
      continue;
    }
    const int32_t ix1 = std::max(x1, s.x1), iy1 = std::max(y1, s.y1);
    const int32_t ix2 = std::min(x2, s.x2), iy2 = std::min(y2, s.y2);
    // The next slice moves into number i: the walk stays.
    image_slice_delete(image, i);
    // The piece above takes the full width, left and right run down to the slice's bottom, and the
    // last fills the space below. A slice (0, 0)-(99, 99) cut by (20, 30)-(59, 69) gives (0,
    // 0)-(99, 29), (0, 30)-(19, 99), (60, 30)-(99, 99) and (20, 70)-(59, 99).
    image_slice_add(image, s.x1, s.y1, s.x2, iy1 - 1);
    image_slice_add(image, s.x1, iy1, ix1 - 1, s.y2);
    image_slice_add(image, ix2 + 1, iy1, s.x2, s.y2);
    image_slice_add(image, ix1, iy2 + 1, ix2, s.y2);
    r = image_record(image);
  }
}

void slice_tool(int32_t image, int32_t x, int32_t y) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  // Every slice_mode other than 2 draws.
  if (slice_mode == slice_select_variant)
    slice_select_click(image, x, y);
  else
    slice_draw_click(image, x, y);
}
