// The crop tool's interaction: the rubber band, the frame's loop, apply and cancel (see
// crop_tool.h).
#include "tools/crop/crop_tool.h"

#include <algorithm>
#include <climits>

#include "app/config/settings_render.h"
#include "app/config/settings_tools.h"
#include "gui/draw/rubber_shapes.h"
#include "gui/interaction/dispatch.h"
#include "gui/windows/desktop.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/rounding.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/infobar.h"
#include "render/canvas/view_coords.h"
#include "render/canvas/view_zoom.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"
#include "tools/crop/crop_frame.h"
#include "tools/crop/crop_resample.h"
#include "tools/shapes/shape_drag.h"

namespace {

constexpr int32_t key_escape = 27;
// The other values of selection_style leave the band free, from the press to the pointer.
constexpr int32_t style_proportions = 2, style_fixed = 3;
constexpr int32_t zoom_step = 2;
constexpr int32_t cursor_moving = 14;
// The rotation pointers of the four corners, in corner order.
constexpr int32_t cursor_turning[4] = {26, 28, 29, 27};

// How the frame's loop ended; crop_tool turns it into crop_apply or crop_cancel.
enum class tcropend { apply, cancel };

void refresh_panels() {
  for (int32_t window : {infobar_window, tooloptions_window})
    if (window > 0 && window_in_use(window)) redraw_window(window);
}

// The pointer corner of the rubber band by the selection style, from the press (sx, sy) and the
// pointer (px, py): both corners in screen pixels, unsnapped.
void band_corners(int32_t sx, int32_t sy, int32_t px, int32_t py, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  // The free band; the two styles below replace some or all of these corners.
  x1 = sx, y1 = sy, x2 = px, y2 = py;
  if (selection_style == style_proportions) {
    // Ratios below 1 count as 1, which also keeps the division from meeting zero. The height
    // follows from the width alone and the pointer's y is ignored: at 3:2 a press at (100, 100)
    // with the pointer at x = 399 gives 300 * 2 / 3 = 200, so y2 = 300.
    const int32_t rx = std::max(1, selection_ratio_x), ry = std::max(1, selection_ratio_y);
    y2 = round_int(y1 + static_cast<long double>(x2 - x1 + 1) * ry / rx);
  } else if (selection_style == style_fixed) {
    // The fixed size is centred on the pointer and the press point plays no part. The corners are
    // inclusive, hence the - 1: width 100 with the pointer at x = 200 spans 150..249.
    x1 = px - selection_fixed_width / 2;
    y1 = py - selection_fixed_height / 2;
    x2 = x1 + selection_fixed_width - 1;
    y2 = y1 + selection_fixed_height - 1;
  }
}

// The rubber band from the press until the release; its corners, ordered, in image pixels.
void rubber_band(int32_t image, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  int32_t sx = 0, sy = 0;
  drag_start_point(sx, sy);
  int32_t a = 0, b = 0, c = 0, d = 0;
  // Starting from the press itself gives the corners values even when the button is already up and
  // the loop never runs.
  band_corners(sx, sy, sx, sy, a, b, c, d);
  const tpixelrect clip = picture_clip(image);
  while (mouse_left) {
    int32_t s1 = 0, t1 = 0, s2 = 0, t2 = 0;
    // A drag may go in any direction, so a..d stay unordered and are sorted at each use.
    snap_screenrect(image, std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d), s1, t1, s2, t2);
    infobar_showrect2(image, s1, t1, s2, t2);
    show_rubber_box(clip, s1, t1, s2, t2);
    // The messages bring in the new mouse state; without them mouse_left would never drop and the
    // loop would not end.
    processmessages_for_pointer();
    band_corners(sx, sy, mouse_x, mouse_y, a, b, c, d);
  }
  hide_rubber_box(clip);
  screen_to_image(image, std::min(a, c), std::min(b, d), x1, y1);
  screen_to_image(image, std::max(a, c), std::max(b, d), x2, y2);
}

void choose_cursor(int32_t sx, int32_t sy) {
  // Corners go first, because part of a corner's 8-pixel-wide reach lies inside the frame and
  // would otherwise show the moving pointer.
  const int32_t corner = crop_corner_at(sx, sy);
  if (corner > 0) set_cursor(cursor_turning[corner - 1]);
  else set_cursor(crop_point_inside(sx, sy) ? cursor_moving : cursor_arrow);
}

// The frame turns with the pointer about its centre while the button is held.
void rotate_frame(int32_t corner) {
  while (mouse_left && !quit_requested) {
    const float angle = crop_corner_angle(corner, mouse_x, mouse_y);
    // Drawing only on a change keeps a still pointer from repainting the window over and over.
    if (angle != transform_angle) {
      transform_angle = angle;
      crop_draw_frame();
      refresh_panels();
    }
    processmessages_for_pointer();
  }
}

// The frame follows the pointer's movement in image pixels while the button is held.
void move_frame(int32_t image) {
  int32_t last_x = 0, last_y = 0;
  screen_to_image(image, mouse_x, mouse_y, last_x, last_y);
  while (mouse_left && !quit_requested) {
    processmessages_for_pointer();
    int32_t x = last_x, y = last_y;
    screen_to_image(image, mouse_x, mouse_y, x, y);
    // Movement is counted between whole image pixels, so a pointer still within the same one moves
    // nothing. Positions at x = 50, 53, 51 move the frame by +3 and then -2, and it stays in step
    // with the pointer.
    if (x == last_x && y == last_y) continue;
    crop_frame_move(x - last_x, y - last_y);
    last_x = x, last_y = y;
    crop_draw_frame();
  }
}

// A left press at (px, py); true with the end when it ends the frame.
bool left_press(int32_t image, int32_t px, int32_t py, bool twice, tcropend& end) {
  // Tested before the drags, since the second press would otherwise start moving the frame.
  if (twice && crop_point_inside(px, py)) {
    wait_button_up(1);
    end = tcropend::apply;
    return true;
  }
  const int32_t window = window_at(px, py);
  if (window > 0 && (window == infobar_window || window == tooloptions_window)) {
    click_window(window);
    wait_button_up(1);
    // crop_frame_set zeroed crop_result, so 1 (apply) or 2 (cancel) can only have come since then;
    // with any other value the frame stays up.
    if (crop_result == 1 || crop_result == 2) {
      end = crop_result == 1 ? tcropend::apply : tcropend::cancel;
      return true;
    }
    // The angle may have been typed into the bar.
    crop_draw_frame();
    return false;
  }
  // crop_corner_at counts corners from 1 and keeps 0 for none, while rotate_frame and
  // crop_corner_angle count from 0. A press that hits neither a corner nor the inside changes
  // nothing.
  if (const int32_t corner = crop_corner_at(px, py); corner > 0) rotate_frame(corner - 1);
  else if (crop_point_inside(px, py)) move_frame(image);
  wait_button_up(1);
  return false;
}

// The frame's loop until it is applied or cancelled.
tcropend run_frame(int32_t image) {
  // No real press lies here, so the first one can't count as a repeat.
  int32_t last_x = INT32_MIN, last_y = INT32_MIN;
  for (;;) {
    // The hit tests read the screen corners, which shift with every scroll and zoom, so they are
    // renewed each round.
    crop_update_corners();
    choose_cursor(mouse_x, mouse_y);
    processmessages();
    if (timer_tick) {
      timer_tick = 0;
      crop_draw_frame();
    }
    if (quit_requested) return tcropend::cancel;
    // Takes every waiting key; those other than Esc are dropped while the frame is up.
    while (key_pending())
      if (read_key() == key_escape) return tcropend::cancel;
    // Looked up again each round, because the image may have gone while messages were handled.
    const timagerecord* r = image_record(image);
    if (!r) return tcropend::cancel;
    tcropend end = tcropend::cancel;
    if (mouse_left) {
      const int32_t px = mouse_x, py = mouse_y;
      // A repeat is a press on exactly the same screen pixel as the press before it; the time
      // between them is not looked at.
      const bool twice = px == last_x && py == last_y;
      last_x = px, last_y = py;
      if (left_press(image, px, py, twice, end)) return end;
    } else if (mouse_right) {
      wait_every_button_up();
      return tcropend::cancel;
    } else if (mouse_middle) {
      image_pan(image, true, true, 1.0f);
      crop_draw_frame();
    } else if (mouse_wheel != 0) {
      // Only the wheel's direction counts, one step per round, and clearing it keeps the same turn
      // from zooming again.
      const int32_t step = mouse_wheel > 0 ? zoom_step : -zoom_step;
      mouse_wheel = 0;
      image_setzoom(image, mouse_x, mouse_y, r->zoom + step, false, zoom_fit_window != 0);
      crop_draw_frame();
    }
  }
}

}  // namespace

void crop_tool(int32_t image, int32_t, int32_t) {
  const timagerecord* r = image_record(image);
  if (!r || !window_in_use(r->window)) return;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  rubber_band(image, x1, y1, x2, y2);
  crop_frame_set(image, x1, y1, x2, y2);
  crop_draw_frame();
  refresh_panels();
  if (run_frame(image) == tcropend::apply) crop_apply(image);
  else crop_cancel(image);
  set_cursor(cursor_arrow);
}

void crop_apply(int32_t image) {
  // Copied before the frame comes down, so the crop does not depend on what clearing leaves in
  // these globals.
  const int32_t hw = crop_half_width, hh = crop_half_height;
  const int32_t cx = transform_mid_x, cy = transform_mid_y;
  const float angle = transform_angle;
  crop_frame_clear();
  refresh_panels();
  timagerecord* r = image_record(image);
  if (!r) return;
  // The image is unchanged on failure; the repaint removes the frame still on the screen.
  if (!crop_image(image, cx, cy, hw, hh, angle)) {
    if (window_in_use(r->window)) redraw_window(r->window);
    return;
  }
  if (window_in_use(r->window)) {
    twinrecord& w = window_table[r->window];
    if (!(w.flags & wf_fixed) && !window_is_maximized(r->window)) {
      // The zoom is set first, because the view size that places the window is measured from it.
      r->zoom = zoom_fittoscreen(image);
      int32_t width = 0, height = 0;
      image_viewsize(image, width, height);
      place_window(width, height, w.x1, w.y1, w.x2, w.y2, tplacefit::inside_free_area);
    }
  }
  invalidate_image(image);
  waitwhilerender(image);
  redraw_desktop();
}

void crop_cancel(int32_t image) {
  // Cleared before the repaint, or the painter's overlay would draw the frame again.
  crop_frame_clear();
  if (const timagerecord* r = image_record(image); r && window_in_use(r->window)) redraw_window(r->window);
  refresh_panels();
}
