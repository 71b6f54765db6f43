// Screen feedback and the end of an edit for the dragging and clicking tools.
#include "tools/shapes/shape_drag.h"

#include <algorithm>
#include <utility>

#include "app/run/main_loop.h"
#include "gui/draw/ellipse.h"
#include "gui/draw/lines.h"
#include "gui/draw/rubber_shapes.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"
#include "render/canvas/autoscroll.h"
#include "render/canvas/view_coords.h"

// Gives the dragging tools their screen marks and closes their edits. A tool takes the clip once
// from picture_clip and passes it to paired show and hide calls; between the two, the saved pixels
// are the only way back to the old screen, so a hide must come before the next show. Kept segments
// save nothing and go away by repainting windows. finish_shape_edit is the last call, after the
// pixels or paths have changed.
tpixelrect picture_clip(int32_t image) {
  const timagerecord* r = image_record(image);
  if (r && window_in_use(r->window)) return picture_screen_rect(window_table[r->window]);
  return {0, 0, screen_width - 1, screen_height - 1};
}

void show_rubber_line(const tpixelrect& clip, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const tclipstep in(clip);
  // Saving comes first; after the drawing it would keep the dashes themselves and hide_rubber_line
  // would put them back.
  save_line_pixels(x1, y1, x2, y2);
  draw_dashed_line(x1, y1, x2, y2);
}

void hide_rubber_line(const tpixelrect& clip) {
  const tclipstep in(clip);
  restore_line_pixels();
}

void draw_kept_segment(const tpixelrect& clip, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool point_marks) {
  const tclipstep in(clip);
  draw_dashed_line(x1, y1, x2, y2);
  if (!point_marks) return;
  for (const auto& [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
    fill_rect_clipped(x - 1, y - 1, x + 1, y + 1, 0);
    update_rect(x - 1, y - 1, x + 1, y + 1);
  }
}

void erase_kept_segments(int32_t image, const tpixelrect& clip) {
  const timagerecord* r = image_record(image);
  if (!r || !window_in_use(r->window)) return;
  redraw_window(r->window);
  for (int32_t i = 1; i <= max_windows; ++i) {
    if (i == r->window || !window_shown(i) || !window_in_front(i, r->window)) continue;
    const tpixelrect w = window_rect(i);
    // Both rectangles include their end pixels, so windows that share just one column or row with
    // the clip are repainted too.
    if (w.x1 <= clip.x2 && clip.x1 <= w.x2 && w.y1 <= clip.y2 && clip.y1 <= w.y2) redraw_window(i);
  }
}

void autoscroll_drag(int32_t image, int32_t end_x, int32_t end_y, int32_t& start_x, int32_t& start_y) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  const int32_t scroll_x = r->scroll_x, scroll_y = r->scroll_y;
  autoscroll(image, end_x, end_y);
  // If scroll_x goes from 100 to 110, a start at 300 moves to 290 and still marks the same image
  // point.
  start_x -= r->scroll_x - scroll_x;
  start_y -= r->scroll_y - scroll_y;
}

void show_rubber_ellipse(const tpixelrect& clip, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const tclipstep in(clip);
  const int32_t a = (x2 - x1) / 2, b = (y2 - y1) / 2;
  // One pixel more on each side than the ellipse's rectangle, the same area that is sent to the
  // display below.
  save_drag_area(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
  rubber_ellipse(x1 + a, y1 + b, a, b, 0, 1);
  update_rect(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
}

void hide_rubber_ellipse(const tpixelrect& clip) {
  const tclipstep in(clip);
  restore_drag_area();
}

int32_t screen_length_to_image(int32_t image, int32_t length) {
  const timagerecord* r = image_record(image);
  const int32_t z = r ? r->zoom : 0;
  // A length of 100 gives 25 at zoom 4 and 200 at zoom -2; the division drops the remainder, so 7
  // at zoom 4 gives 1.
  if (z > 0) return length / z;
  if (z < 0) return length * -z;
  return length;
}

void finish_shape_edit(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  timagerecord* r = image_record(image);
  if (!r) return;
  r->modified = -1;
  stamp_image_change(*r);
  layers_changed = -1;
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, r->width - 1);
  y2 = std::min(y2, r->height - 1);
  // The flags and stamp above are already set, so an empty or outside rectangle still counts as an
  // edit and only skips the rendering.
  if (x1 > x2 || y1 > y2) return;
  invalidate_image_rect(image, x1, y1, x2, y2, 256);
  waitwhilerender(image);
}
