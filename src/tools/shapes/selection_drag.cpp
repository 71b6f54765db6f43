// The selection tool's drags (see selection_drag.h): the rubber outline of the rectangle, ellipse
// and line variants, the drag of a selection under the pointer, and the lasso and polygon outlines.
#include "tools/shapes/selection_drag.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/config/settings_layers.h"
#include "app/config/settings_tools.h"
#include "app/ui/message.h"
#include "gui/draw/rubber_shapes.h"
#include "gui/surface/primitives.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "image/kernels/polygon_mask.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "layers/selection/selection.h"
#include "layers/stack/layer_stack.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "render/canvas/infobar.h"
#include "render/canvas/view_coords.h"
#include "render/overlays/ants.h"
#include "tools/paint/pointer_marks.h"
#include "tools/shapes/fills.h"
#include "tools/shapes/shape_drag.h"

namespace {

constexpr int32_t kind_rectangle = 1, kind_ellipse = 2, kind_hline = 4, kind_vline = 5;
constexpr int32_t style_proportions = 2, style_fixed = 3;
// How close (screen pixels, each axis) a point must come to the first one to close an outline.
constexpr int32_t close_distance = 3;
constexpr int32_t cursor_closing = 20;
constexpr int32_t key_space = 32;

int32_t held_combination() {
  return selection_combination(selection_mode, alt_down(), left_shift_down(), ctrl_down());
}

bool near_start(int32_t x0, int32_t y0, int32_t x, int32_t y) {
  return std::abs(x - x0) <= close_distance && std::abs(y - y0) <= close_distance;
}

// A press on selected pixels in "create new" without a combining key moves the selection.
bool press_moves_selection(int32_t image, int32_t x, int32_t y) {
  const timagerecord& r = image_table[image];
  return r.has_selection && r.selection_mask && selection_mode == 1 && !alt_down() && !ctrl_down() &&
         !left_shift_down() && selection_get_pixel(image, x, y) > 0;
}

// The window without the old outline, then the outline of the moved selection.
void redraw_outline(int32_t image) {
  drop_selectionoutline();
  if (const timagerecord* r = image_record(image); r && r->window) redraw_window(r->window);
  draw_selectionoutline(image);
  step_marchingants(image);
}

// The box follows the pointer while the button is held, the ants marching on every timer tick;
// afterwards the box covers the image again.
void drag_selection(int32_t image, int32_t x, int32_t y) {
  timagerecord& r = image_table[image];
  if (!undo_add(image, 0, undo_kind_selection, tr("move selection"))) return;
  set_cursor(cursor_move);
  const int32_t box_x = r.selection_x, box_y = r.selection_y;
  while (mouse_left) {
    processmessages_for_pointer();
    if (timer_tick) {
      timer_tick = 0;
      step_marchingants(image);
    }
    int32_t ix = x, iy = y;
    screen_to_image(image, mouse_x, mouse_y, ix, iy);
    if (r.selection_x == box_x + ix - x && r.selection_y == box_y + iy - y) continue;
    r.selection_x = box_x + ix - x;
    r.selection_y = box_y + iy - y;
    redraw_outline(image);
  }
  selection_extend_to_image(image);
}

// ---- The rubber outline ----

struct tselectiondrag {
  int32_t image, kind, fixed;
  tpixelrect clip;                       // the picture the outline stays in
  int32_t sx, sy, cx, cy;                // anchor and pointer, screen pixels
  int32_t fx1, fy1, fx2, fy2;            // the fixed box, image pixels
  int32_t bx1, by1, bx2, by2;            // the box as shown, snapped, screen pixels
};

// A snapped fixed box keeps its size: it moves by what its first corner snaps by or, when that
// corner stays, by what its second corner snaps by, so either edge can meet a grid line or guide.
void snap_fixed_box(tselectiondrag& d) {
  int32_t x1 = d.fx1, y1 = d.fy1, x2 = d.fx2, y2 = d.fy2;
  snap_imagerect(d.image, x1, y1, x2, y2);
  const int32_t dx = x1 != d.fx1 ? x1 - d.fx1 : x2 - d.fx2;
  const int32_t dy = y1 != d.fy1 ? y1 - d.fy1 : y2 - d.fy2;
  d.fx1 += dx, d.fx2 += dx;
  d.fy1 += dy, d.fy2 += dy;
}

// The fixed box centred on the image point, pushed back inside the image (right and bottom edges
// first, then left and top).
void place_fixed_box(tselectiondrag& d, int32_t px, int32_t py) {
  const timagerecord& r = image_table[d.image];
  auto place = [](int32_t centre, int32_t size, int32_t limit, int32_t& lo, int32_t& hi) {
    lo = centre - size / 2;
    hi = lo + size - 1;
    if (hi > limit - 1) {
      lo -= hi - (limit - 1);
      hi = limit - 1;
    }
    if (lo < 0) {
      hi -= lo;
      lo = 0;
    }
  };
  place(px, selection_fixed_width, r.width, d.fx1, d.fx2);
  place(py, selection_fixed_height, r.height, d.fy1, d.fy2);
  snap_fixed_box(d);
}

// The box from the anchor and the pointer (or the fixed box), its corners snapped to the grid,
// slices and guides; a line's box is the pointer, unsnapped.
void update_box(tselectiondrag& d) {
  if (d.fixed) {
    image_to_screen(d.image, d.fx1, d.fy1, d.bx1, d.by1);
    image_to_screen(d.image, d.fx2 + 1, d.fy2 + 1, d.bx2, d.by2);
    --d.bx2, --d.by2;
    return;
  }
  if (d.kind == kind_hline || d.kind == kind_vline) {
    d.bx1 = d.bx2 = d.cx;
    d.by1 = d.by2 = d.cy;
    return;
  }
  snap_screenrect(d.image, std::min(d.sx, d.cx), std::min(d.sy, d.cy), std::max(d.sx, d.cx), std::max(d.sy, d.cy),
                  d.bx1, d.by1, d.bx2, d.by2);
}

void show_outline(const tselectiondrag& d) {
  switch (d.kind) {
    case kind_hline: show_rubber_line(d.clip, d.clip.x1, d.cy, d.clip.x2, d.cy); return;
    case kind_vline: show_rubber_line(d.clip, d.cx, d.clip.y1, d.cx, d.clip.y2); return;
    case kind_ellipse: show_rubber_ellipse(d.clip, d.bx1, d.by1, d.bx2, d.by2); return;
    default: show_rubber_box(d.clip, d.bx1, d.by1, d.bx2, d.by2); return;
  }
}

void hide_outline(const tselectiondrag& d) {
  if (d.kind == kind_hline || d.kind == kind_vline) hide_rubber_line(d.clip);
  else if (d.kind == kind_ellipse) hide_rubber_ellipse(d.clip);
  else hide_rubber_box(d.clip);
}

// The pointer as the outline's moving corner: squared by the right Shift, or held to the ratio.
void pointer_corner(const tselectiondrag& d, int32_t& nx, int32_t& ny) {
  nx = mouse_x;
  ny = mouse_y;
  if (selection_style == style_proportions) {
    const int32_t rx = std::max(1, selection_ratio_x), ry = std::max(1, selection_ratio_y);
    ny = round_int(static_cast<double>(nx - d.sx + 1) * ry / rx + d.sy);
  } else if (right_shift_down()) {
    ny = d.sy + (nx - d.sx);
  }
}

// Space held moves the whole outline: the anchor follows the pointer's movement since Space went
// down, and stays where it is at the next key release. The repeats of a held Space belong to its
// hold and are taken off the queue: read as a new press after the release they would move the
// outline on, and left queued they would reach the main loop as presses of Space.
struct tspacemove {
  bool held;
  int32_t pointer_x, pointer_y, anchor_x, anchor_y;
};

void follow_space(tselectiondrag& d, tspacemove& m) {
  drop_key_repeats(key_space);
  if (!m.held && key_pending() && key_queue[0].symbol == key_space) {
    read_key();
    m = {true, mouse_x, mouse_y, d.sx, d.sy};
    key_released = 0;
    return;
  }
  if (!m.held) return;
  if (key_released) {
    m.held = false;
    return;
  }
  d.sx = m.anchor_x + mouse_x - m.pointer_x;
  d.sy = m.anchor_y + mouse_y - m.pointer_y;
}

// Runs the outline until the release; false when a right click cancelled it.
bool run_outline(tselectiondrag& d) {
  set_cursor(cursor_cross);
  d.clip = picture_clip(d.image);
  update_box(d);
  show_outline(d);
  tspacemove space{};
  while (mouse_left) {
    // Space is the only key the outline takes: it comes as an event of its own, which ends the wait.
    processmessages_for_pointer();
    if (mouse_button_throttled(3)) {
      hide_outline(d);
      wait_every_button_up();
      return false;
    }
    const int32_t anchor_x = d.sx, anchor_y = d.sy;
    follow_space(d, space);
    int32_t nx = 0, ny = 0;
    pointer_corner(d, nx, ny);
    if (nx == d.cx && ny == d.cy && anchor_x == d.sx && anchor_y == d.sy) continue;
    hide_outline(d);
    d.cx = nx;
    d.cy = ny;
    autoscroll_drag(d.image, d.cx, d.cy, d.sx, d.sy);
    draw_rulermarks(d.cx, d.cy);
    update_pointerinfo(d.cx, d.cy);
    if (d.fixed) {
      int32_t px = 0, py = 0;
      screen_to_image(d.image, d.cx, d.cy, px, py);
      place_fixed_box(d, px, py);
    }
    update_box(d);
    infobar_showrect2(d.image, d.bx1, d.by1, d.bx2, d.by2);
    show_outline(d);
  }
  hide_outline(d);
  return true;
}

// Keeps the copy for Reselect, records the step and makes sure there is a selection.
bool begin_selection_step(int32_t image) {
  if (!keep_last_selection(image) || !undo_add(image, 0, undo_kind_selection, tr("selection"))) return false;
  if (selection_ensure(image)) return true;
  undo_free_step(image, undo_history[image].step_count);
  return false;
}

int32_t start_combination(int32_t image, int32_t combination) {
  if (combination != combine_new) return combination;
  selection_fill_image_rect(image, 0);
  return combine_add;
}

}  // namespace

int32_t selection_combination(int32_t mode, bool alt, bool left_shift, bool ctrl) {
  int32_t c = mode == 2 ? combine_add : mode == 3 ? combine_subtract : mode == 4 ? combine_invert : combine_new;
  if (alt) c = combine_add;
  if (left_shift) c = combine_subtract;
  if (ctrl) c = combine_invert;
  return c;
}

void makeselection(int32_t image, int32_t x, int32_t y) {
  timagerecord* r = image_record(image);
  if (!r) return;
  int32_t press_x = 0, press_y = 0;
  drag_start_point(press_x, press_y);
  tselectiondrag d{image, selection_kind, 0, {}, press_x, press_y, press_x, press_y, 0, 0, 0, 0, 0, 0, 0, 0};
  if (d.kind != kind_ellipse && d.kind != kind_hline && d.kind != kind_vline) d.kind = kind_rectangle;
  const bool boxed = d.kind == kind_rectangle || d.kind == kind_ellipse;
  d.fixed = boxed && selection_style == style_fixed;
  if (d.fixed && (selection_fixed_width < 1 || selection_fixed_height < 1)) {
    message("!" + std::string(tr("Fixed selection size is too small, increase it in Tool options.")));
    set_cursor(cursor_arrow);
    wait_button_up(1);
    return;
  }
  if (selection_mode == 3 && !(r->has_selection && r->selection_mask)) {
    message(tr("There is no selection you can subtract from."));
    wait_button_up(1);
    return;
  }
  if (press_moves_selection(image, x, y)) {
    drag_selection(image, x, y);
    return;
  }
  if (d.fixed) place_fixed_box(d, x, y);
  if (!run_outline(d)) return;
  int32_t combination = held_combination();
  if (!begin_selection_step(image)) return;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  screen_to_image(image, d.bx1, d.by1, x1, y1);
  screen_to_image(image, d.bx2, d.by2, x2, y2);
  if (d.fixed) x1 = d.fx1, y1 = d.fy1, x2 = d.fx2, y2 = d.fy2;
  if (d.kind == kind_hline) x1 = 0, x2 = r->width - 1, y1 = y2;
  if (d.kind == kind_vline) y1 = 0, y2 = r->height - 1, x1 = x2;
  if (!d.fixed && d.sx == d.cx && d.sy == d.cy) {
    deselect(image);
    return;
  }
  combination = start_combination(image, combination);
  if (d.kind == kind_ellipse) selection_fill_ellipse(image, x1, y1, x2, y2, combination);
  else selection_fill_rect(image, x1, y1, x2, y2, 255, combination, d.kind == kind_rectangle ? selection_corners : 0);
  selection_changed(image);
}

void apply_lasso(int32_t image, const int32_t* screen_xs, const int32_t* screen_ys, int32_t count) {
  if (!image_record(image)) return;
  if (count < 3) {
    deselect(image);
    return;
  }
  std::vector<int32_t> xs(static_cast<size_t>(count)), ys(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) screen_to_image(image, screen_xs[i], screen_ys[i], xs[i], ys[i]);
  const auto [min_x, max_x] = std::minmax_element(xs.begin(), xs.end());
  const auto [min_y, max_y] = std::minmax_element(ys.begin(), ys.end());
  if (*min_x == *max_x || *min_y == *max_y) {
    deselect(image);
    return;
  }
  const polygon_box box = polygon_bounds(count, xs.data(), ys.data());
  int32_t w = 0, h = 0;
  const std::vector<uint8_t> coverage = polygon_mask(count, xs.data(), ys.data(), w, h);
  if (coverage.empty()) {
    memory_message(int64_t{box.max_x - box.min_x + 1} * (box.max_y - box.min_y + 1));
    return;
  }
  const int32_t combination = held_combination();
  if (!begin_selection_step(image)) return;
  const int32_t how = start_combination(image, combination);
  std::vector<uint8_t> row(static_cast<size_t>(w));
  for (int32_t j = 0; j < h; ++j) {
    const int32_t y = box.min_y + j;
    selection_get_row(image, box.min_x, y, box.min_x + w - 1, row.data());
    const uint8_t* c = coverage.data() + static_cast<size_t>(j) * w;
    for (int32_t i = 0; i < w; ++i) {
      const int32_t old = row[i];
      row[i] = static_cast<uint8_t>(how == combine_add        ? std::min(old + c[i], 255)
                                    : how == combine_subtract ? std::max(old - c[i], 0)
                                                              : std::abs(c[i] - old));
    }
    selection_put_row(image, box.min_x, y, box.min_x + w - 1, row.data());
  }
  selection_changed(image);
}

namespace {

// The outline follows every place the pump saw the pointer at while the button was held, not only
// where a pass left it: a busy program takes many moves in one pass, and keeping only the last
// would cut the curve short, or leave a stroke taken in one go without any area.
void lasso_freehand(const tpixelrect& clip, std::vector<int32_t>& xs, std::vector<int32_t>& ys) {
  clear_pen_samples();
  pen_sampling = -1;
  bool held = true;
  while (held && mouse_left) {
    processmessages_for_pointer();
    set_cursor(near_start(xs[0], ys[0], mouse_x, mouse_y) ? cursor_closing : cursor_cross);
    while (held && pen_sample_count > 0) {
      int32_t x = 0, y = 0, left = 0, right = 0;
      float pressure = 0.0f;
      pop_pen_sample(x, y, left, right, pressure);
      held = left != 0;
      if (!held || (x == xs.back() && y == ys.back())) continue;
      draw_kept_segment(clip, xs.back(), ys.back(), x, y, false);
      update_pointerinfo(x, y);
      xs.push_back(x);
      ys.push_back(y);
    }
  }
  pen_sampling = 0;
  clear_pen_samples();
  if (!near_start(xs[0], ys[0], xs.back(), ys.back())) {
    xs.push_back(0);
    ys.push_back(0);
  }
  xs.back() = xs[0];
  ys.back() = ys[0];
}

// False when a right click cancelled the polygon.
bool lasso_polygon(const tpixelrect& clip, std::vector<int32_t>& xs, std::vector<int32_t>& ys) {
  wait_button_up(1);
  int32_t ex = xs.back(), ey = ys.back();
  show_rubber_line(clip, xs.back(), ys.back(), ex, ey);
  for (;;) {
    processmessages_for_pointer();
    set_cursor(near_start(xs[0], ys[0], mouse_x, mouse_y) ? cursor_closing : cursor_cross);
    if (mouse_right || quit_requested) {
      hide_rubber_line(clip);
      wait_every_button_up();
      return false;
    }
    if (mouse_left) {
      hide_rubber_line(clip);
      const int32_t px = mouse_x, py = mouse_y;
      draw_kept_segment(clip, xs.back(), ys.back(), px, py, true);
      const bool closing = near_start(xs[0], ys[0], px, py);
      xs.push_back(closing ? xs[0] : px);
      ys.push_back(closing ? ys[0] : py);
      wait_button_up(1);
      if (closing) return true;
      ex = ey = -1;
      show_rubber_line(clip, xs.back(), ys.back(), xs.back(), ys.back());
      continue;
    }
    if (mouse_x == ex && mouse_y == ey) continue;
    hide_rubber_line(clip);
    ex = mouse_x;
    ey = mouse_y;
    update_pointerinfo(ex, ey);
    show_rubber_line(clip, xs.back(), ys.back(), ex, ey);
  }
}

}  // namespace

void makeselection_lasso(int32_t image, int32_t x, int32_t y, int32_t variant) {
  timagerecord* r = image_record(image);
  if (!r) return;
  // With "create new" and no combining key a selection is only ever dragged, never replaced.
  if (r->has_selection && r->selection_mask && selection_mode == 1 && !alt_down() && !ctrl_down() &&
      !left_shift_down()) {
    if (selection_get_pixel(image, x, y) > 0) makeselection(image, x, y);
    else wait_button_up(1);
    return;
  }
  std::vector<int32_t> xs{mouse_x}, ys{mouse_y};
  set_cursor(cursor_cross);
  const tpixelrect clip = picture_clip(image);
  const bool closed = variant == 2 ? lasso_polygon(clip, xs, ys) : (lasso_freehand(clip, xs, ys), true);
  erase_kept_segments(image, clip);
  if (closed) apply_lasso(image, xs.data(), ys.data(), static_cast<int32_t>(xs.size()));
}
