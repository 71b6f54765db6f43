// The Bezier, polygon and wide-line tools: their clicks and drags on screen and their drawing.
#include "tools/shapes/curve_tools.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/config/settings_app.h"
#include "app/config/settings_tools.h"
#include "app/resources/brushes.h"
#include "app/run/main_loop.h"
#include "gui/draw/lines.h"
#include "gui/shell/status_bar.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/text/text_draw.h"
#include "gui/windows/mouse.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "layers/stack/layer_stack.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/rounding.h"
#include "render/canvas/infobar.h"
#include "render/canvas/view_coords.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"
#include "tools/brushfx/brushfx_dabs.h"
#include "tools/paint/animated_brush.h"
#include "tools/paint/brush_dabs.h"
#include "tools/paint/color_sources.h"
#include "tools/paint/line_walk.h"
#include "tools/paint/paint_state.h"
#include "tools/paint/pointer_marks.h"
#include "tools/shapes/shape_drag.h"
#include "tools/shapes/shape_geometry.h"

// A k of 100 or more copies the last point instead of computing it, so rounding in the weights
// cannot move the curve's end. Below that the four weights add up to about 1: with xs = {0, 0,
// 100, 100} and k = 50 they are 0.125, 0.375, 0.375 and 0.125, which puts x at 37.5 + 12.5 = 50.
void bezier_sample(const int32_t (&xs)[4], const int32_t (&ys)[4], int32_t k, int32_t& x, int32_t& y) {
  if (k >= 100) {
    x = xs[3];
    y = ys[3];
    return;
  }
  const float t = static_cast<float>(k) / 100.0f, u = 1.0f - t;
  const float w[4] = {u * u * u, 3.0f * t * u * u, 3.0f * t * t * u, t * t * t};
  long double sx = 0, sy = 0;
  for (int32_t i = 0; i < 4; ++i) {
    sx += static_cast<long double>(w[i]) * xs[i];
    sy += static_cast<long double>(w[i]) * ys[i];
  }
  x = round_int(sx);
  y = round_int(sy);
}

// Sample 0 is taken straight from the first control point, so the loop starts at k = 1 and makes
// 100 walks. Each walk starts on the rounded pixel where the one before ended, which keeps the
// stroke joined up.
void bezier_curve(const int32_t (&xs)[4], const int32_t (&ys)[4], void (*dab)(int32_t, int32_t)) {
  int32_t px = xs[0], py = ys[0];
  for (int32_t k = 1; k <= 100; ++k) {
    int32_t x = 0, y = 0;
    bezier_sample(xs, ys, k, x, y);
    line_walk(px, py, x, y, dab);
    px = x;
    py = y;
  }
}

void wide_line_outline(int32_t sx, int32_t sy, int32_t ex, int32_t ey, int32_t width, int32_t (&xs)[5],
                       int32_t (&ys)[5]) {
  // The corners lie half the width to either side of each end, at the drag angle plus 90 and plus
  // 270 degrees. The far end takes its pair in the opposite order to the start, so the points run
  // round the rectangle; the same order twice would cross the outline into a bow tie.
  const float k = static_cast<float>(drag_angle(sx, sy, ex, ey)), w = static_cast<float>(width) / 2.0f;
  point_along(sx, sy, w, k + 90.0f, xs[0], ys[0]);
  point_along(sx, sy, w, k + 270.0f, xs[1], ys[1]);
  point_along(ex, ey, w, k + 270.0f, xs[2], ys[2]);
  point_along(ex, ey, w, k + 90.0f, xs[3], ys[3]);
  xs[4] = xs[0];
  ys[4] = ys[0];
}

namespace {

// A screen offset as image pixels at the image's zoom, sign kept.
int32_t offset_to_image(int32_t image, int32_t v) {
  // Only a length of zero or more reaches the conversion, so equal offsets to the left and to the
  // right come out equal in size: -30 is converted as 30 and then negated.
  return v < 0 ? -screen_length_to_image(image, -v) : screen_length_to_image(image, v);
}

// One rubber-line step of the clicking tools: the line from S follows the pointer (Alt keeps the
// row, Shift the column). Returns 1 on a left press (C fixed), 3 on a right press, 0 otherwise. The
// steps take no keys: one typed meanwhile waits for the main loop, and the step still sleeps.
int32_t follow_rubber_line(int32_t image, const tpixelrect& clip, int32_t sx, int32_t sy, int32_t& cx, int32_t& cy) {
  processmessages_for_pointer();
  int32_t nx = mouse_x, ny = mouse_y;
  // With both keys held the point stays pinned to S.
  if (alt_down()) ny = sy;
  if (shift_down()) nx = sx;
  if (nx != cx || ny != cy) {
    hide_rubber_line(clip);
    cx = nx;
    cy = ny;
    draw_rulermarks(cx, cy);
    // The size counts both end pixels: from column 10 to column 14 it is 5.
    infobar_showrect(image, cx, cy, std::abs(cx - sx) + 1, std::abs(cy - sy) + 1);
    update_pointerinfo(cx, cy);
    show_rubber_line(clip, sx, sy, cx, cy);
  }
  // The right button is asked first, so a step that sees both buttons pressed reports 3.
  if (mouse_button_throttled(3)) return 3;
  if (mouse_button_throttled(1)) return 1;
  return 0;
}

// The marker of a clicked Bezier point: a dashed cross and its number, over saved screen pixels.
struct tmarker {
  // Held from show_marker until hide_marker frees it; null means there is nothing to put back.
  timagebuffer* saved = nullptr;
  int32_t x = 0, y = 0;
};

void show_marker(const tpixelrect& clip, tmarker& m, int32_t index, int32_t x, int32_t y) {
  const tclipstep in(clip);
  m.x = x - 5;
  m.y = y - 10;
  // The block spans x - 5 to x + 20 and y - 10 to y + 6, room for the cross and the number. It has
  // to be read before either is drawn, or hiding would put the marker itself back.
  m.saved = new_image_buffer(26, 17);
  if (m.saved) get_image(m.x, m.y, m.x + 25, m.y + 16, m.saved);
  draw_dashed_line(x - 5, y, x + 5, y);
  draw_dashed_line(x, y - 5, x, y + 5);
  const std::string number = std::to_string(index);
  draw_text(x + 4, y - 9, number, color_white);
  draw_text(x + 3, y - 10, number, 0);
  update_rect(x + 3, y - 10, x + 20, y + 6);
}

// The number is written past the picture's clip, so the whole saved block goes back (cut to the
// screen, like its reading).
void hide_marker(tmarker& m) {
  if (!m.saved) return;
  put_image(m.x, m.y, m.saved);
  free_image_buffer(m.saved);
  // Cleared so that a second hide returns at once, as it does for markers not yet shown when a
  // curve is cancelled early.
  m.saved = nullptr;
  update_rect(m.x, m.y, m.x + 25, m.y + 16);
}

void hide_markers(tmarker (&markers)[4]) {
  // Last shown goes first: where markers overlap, a later block was saved with the earlier marker
  // in it, and putting it back last would bring that marker up again.
  for (int32_t i = 3; i >= 0; --i) hide_marker(markers[i]);
}

// What every stroking variant sets before its dabs: the stroke's image and colours, and with
// restart the counters (a poly line's run on across its segments).
void start_stroke(int32_t image, bool restart) {
  stroke_image = image;
  prepare_paint_sources(paint_mode);
  if (!restart) return;
  spacing_counter = 0;
  dab_counter = 0;
}

// "New layer": a layer added (undo kind 3); else the whole current layer recorded. False when the
// step cannot be recorded (nothing is left changed).
bool record_whole(int32_t image, const char* description) {
  timagerecord& r = image_table[image];
  if (shape_new_layer) {
    // The layer must exist before the undo step can name it, so a step that fails takes the layer
    // off again.
    const int32_t layer = add_layer(image, r.width, r.height, 255, 255, 255, 255);
    if (undo_add(image, layer, undo_kind_layer_added, description)) return true;
    remove_layer_record(image, layer);
    return false;
  }
  return undo_add_rect(image, r.current_layer, undo_kind_pixels, 0, 0, r.width - 1, r.height - 1, description);
}

void show_whole(int32_t image) { finish_shape_edit(image, 0, 0, image_table[image].width - 1, image_table[image].height - 1); }

}  // namespace

// Collects the four points first and touches the image only afterwards, so a right click during
// the collecting leaves no history step. The first point comes from x and y in image pixels, while
// the rubber line and the markers work from the same press in screen pixels.
void bezier_tool(int32_t image, int32_t x, int32_t y) {
  timagerecord* r = image_record(image);
  if (!r) return;
  show_status_text("Enter 4 points with left mouse button clicking to draw Bezier curve.");
  if (paint_mode == paint_mode_gradient || paint_mode == paint_mode_pattern_gradient) gradient_ramp_build();
  int32_t sx = 0, sy = 0;
  drag_start_point(sx, sy);
  set_cursor(cursor_cross);
  // The press that started the tool must be released first, or it could be taken for the click on
  // the second point.
  wait_button_up(1);
  int32_t xs[4] = {x}, ys[4] = {y};
  tmarker markers[4];
  const tpixelrect clip = picture_clip(image);
  for (int32_t i = 0; i < 4; ++i) {
    show_marker(clip, markers[i], i + 1, sx, sy);
    if (i == 3) break;
    int32_t cx = sx, cy = sy, answer = 0;
    show_rubber_line(clip, sx, sy, cx, cy);
    while ((answer = follow_rubber_line(image, clip, sx, sy, cx, cy)) == 0) {
    }
    hide_rubber_line(clip);
    if (answer == 3) {
      hide_markers(markers);
      show_status_text("");
      wait_every_button_up();
      return;
    }
    wait_button_up(1);
    // Each point is the one before plus the converted screen offset. If an offset of 40 screen
    // pixels converts to 20, a point at 100 is followed by one at 120.
    xs[i + 1] = xs[i] + offset_to_image(image, cx - sx);
    ys[i + 1] = ys[i] + offset_to_image(image, cy - sy);
    sx = cx;
    sy = cy;
  }
  hide_markers(markers);
  if (!prepare_brush_apply(bezier_mode)) {
    show_status_text("");
    return;
  }
  if (!record_whole(image, "beziere")) {
    // From here on each way out has to pair the successful prepare_brush_apply with
    // finish_brush_apply.
    finish_brush_apply();
    show_status_text("");
    return;
  }
  start_stroke(image, true);
  tdabproc dab = nullptr;
  if (bezier_mode == 3) brushfx_dabselect(dab);
  else brush_dabselect(dab);
  // Brush numbers start at 1, so the range is tested before the record is looked up.
  if (tbrushrecord* b = active_brush >= 1 && active_brush <= brush_count ? &brush_at(active_brush) : nullptr;
      b && b->animated && dab)
    animbrush_install(dab);
  if (dab) bezier_curve(xs, ys, dab);
  finish_brush_apply();
  show_whole(image);
  show_status_text("");
}

void render_lines(int32_t image, int32_t x, int32_t y) {
  timagerecord* r = image_record(image);
  if (!r) return;
  if (paint_mode == paint_mode_gradient || paint_mode == paint_mode_pattern_gradient) gradient_ramp_build();
  const bool fill = polygon_mode == 1;
  int32_t sx = 0, sy = 0;
  drag_start_point(sx, sy);
  std::vector<int32_t> xs{sx}, ys{sy};
  // Recorded once before the first segment, so undo takes back the whole poly line. The filled
  // polygon is left to fill_polygon, which records its own step.
  if (!fill && !record_whole(image, "poly line")) return;
  wait_button_up(1);
  // The stroke's position is kept in image pixels in px and py, beside the screen position in sx
  // and sy that the rubber line needs.
  int32_t px = x, py = y;
  bool first_segment = true;
  const tpixelrect clip = picture_clip(image);
  for (;;) {
    int32_t cx = sx, cy = sy, answer = 0;
    set_cursor(cursor_cross);
    show_rubber_line(clip, sx, sy, cx, cy);
    while ((answer = follow_rubber_line(image, clip, sx, sy, cx, cy)) == 0) {
      // Less than 4 pixels on both axes is the same reach as the closing test below, so the link
      // cursor shows exactly where a click would close the outline.
      if (fill) set_cursor(std::abs(cx - xs[0]) < 4 && std::abs(cy - ys[0]) < 4 ? cursor_link : cursor_cross);
    }
    hide_rubber_line(clip);
    // A right click ends either variant. Poly line segments already stroked stay in the image; an
    // open polygon is dropped without being filled.
    if (answer == 3) {
      wait_every_button_up();
      erase_kept_segments(image, clip);
      return;
    }
    if (!fill) {
      if (!prepare_brush_apply(polygon_mode)) return;
      // Only the first segment resets the counters, so dab spacing carries on over the corners.
      start_stroke(image, first_segment);
      int32_t nx = px, ny = py;
      screen_to_image(image, cx, cy, nx, ny);
      const tdabproc dab = polygon_mode == 3 ? brushfx_dab : polygon_mode == 4 ? dab_spray_color : dab_brush_color;
      line_walk(px, py, nx, ny, dab);
      finish_brush_apply();
      show_whole(image);
      first_segment = false;
      px = nx;
      py = ny;
      sx = cx;
      sy = cy;
      wait_button_up(1);
      continue;
    }
    draw_kept_segment(clip, sx, sy, cx, cy, true);
    xs.push_back(cx);
    ys.push_back(cy);
    sx = cx;
    sy = cy;
    // A click within 3 screen pixels of the first vertex closes the outline and is snapped onto
    // it. With the first at (200, 150), a click at (203, 148) is stored as (200, 150), while one
    // at (204, 148) adds an ordinary vertex.
    if (std::abs(cx - xs[0]) <= 3 && std::abs(cy - ys[0]) <= 3) {
      xs.back() = xs[0];
      ys.back() = ys[0];
      wait_button_up(1);
      break;
    }
    wait_button_up(1);
  }
  // Converted only now, because the closing test and the kept segments need screen pixels.
  for (size_t i = 0; i < xs.size(); ++i) screen_to_image(image, xs[i], ys[i], xs[i], ys[i]);
  fill_polygon(image, xs, ys, selection_feather, true, "polygon");
  erase_kept_segments(image, clip);
}

void wide_line(int32_t image, int32_t, int32_t) {
  timagerecord* r = image_record(image);
  if (!r) return;
  int32_t sx = 0, sy = 0;
  drag_start_point(sx, sy);
  int32_t ex = sx, ey = sy;
  const tpixelrect clip = picture_clip(image);
  show_rubber_line(clip, sx, sy, ex, ey);
  while (mouse_left) {
    processmessages_for_pointer();
    if (mouse_x == ex && mouse_y == ey) continue;
    hide_rubber_line(clip);
    ex = mouse_x;
    ey = mouse_y;
    draw_rulermarks(ex, ey);
    update_pointerinfo(ex, ey);
    show_rubber_line(clip, sx, sy, ex, ey);
  }
  hide_rubber_line(clip);
  int32_t ox[5], oy[5];
  // The outline is built in screen pixels and converted corner by corner, so the line width is
  // measured on the screen and its size in the image follows the zoom.
  wide_line_outline(sx, sy, ex, ey, line_width, ox, oy);
  std::vector<int32_t> xs(5), ys(5);
  for (int32_t i = 0; i < 5; ++i) screen_to_image(image, ox[i], oy[i], xs[i], ys[i]);
  fill_polygon(image, xs, ys, 0, false, "line");
}
