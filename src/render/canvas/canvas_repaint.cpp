// Quick repaint of a changed rectangle (see canvas_repaint.h). The changed image pixels are mapped
// to the screen pixels that show them, cut to the picture, and each part of that rectangle that no
// window covers is drawn straight onto the screen by the same routine as the full paint.
#include "render/canvas/canvas_repaint.h"

#include <algorithm>
#include <utility>

#include "gui/surface/primitives.h"
#include "gui/surface/visible_rects.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/hooks.h"
#include "render/canvas/canvas_picture.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/view_coords.h"

tpixelrect last_repaint_rect = {0, 0, 0, 0};

namespace {

// The screen columns (or rows) that show image pixels first..last on one axis: o is the
// picture's first screen pixel and s the scroll.
void screen_span(int32_t first, int32_t last, int32_t s, int32_t o, int32_t z, int32_t& a, int32_t& b) {
  if (z > 0) {
    a = (first - s / z) * z + o - s % z;
    b = (last - first) * z + a + z - 1;
  } else if (z < 0) {
    a = first / -z - s + o;
    b = last / -z - s + o;
  } else {
    a = first - s + o;
    b = last - s + o;
  }
}

}  // namespace

void image_repaint_rect(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x1 >= r->width || y1 >= r->height || x2 < 0 || y2 < 0) return;
  // The canvas shows the picture only in the plain view and the Original and Optimized tabs; the
  // Preview tab's panes and the HTML tab are not where the stored picture rectangle says.
  if (r->web_views == 1 && r->view_tab != 1 && r->view_tab != 2) return;
  const int32_t window = r->window;
  if (!window_shown(window)) return;
  const twinrecord& w = window_table[window];

  const int32_t z = r->zoom;
  if (z < 0) {
    // A reduced display pixel averages samples up to half a block away.
    x1 += z, y1 += z, x2 -= z, y2 -= z;
  }
  x1 = std::max(x1, 0), y1 = std::max(y1, 0);
  x2 = std::min(x2, r->width - 1), y2 = std::min(y2, r->height - 1);

  const tpixelrect picture = picture_screen_rect(w);
  tpixelrect s;
  screen_span(x1, x2, r->scroll_x, picture.x1, z, s.x1, s.x2);
  screen_span(y1, y2, r->scroll_y, picture.y1, z, s.y1, s.y2);
  s = {std::max(s.x1, picture.x1), std::max(s.y1, picture.y1), std::min(s.x2, picture.x2),
       std::min(s.y2, picture.y2)};
  if (s.x1 > s.x2 || s.y1 > s.y2) return;

  tcanvasview view{};
  view.image = image;
  view.picture = picture;
  view.scroll_x = r->scroll_x;
  view.scroll_y = r->scroll_y;
  view.zoom = z;
  view.source = canvas_source(image, r->web_views == 1 && r->view_tab == 2, view.convert);
  if (!view.source) return;

  // What other windows and the desktop's edge leave visible of the rectangle.
  reset_visible_rects(s.x2 - s.x1 + 1, s.y2 - s.y1 + 1);
  subtract_covering_parts(window, s.x1, s.y1, s.x2, s.y2);
  for (int32_t i = 1; i <= visible_rect_count; ++i) {
    const tpixelrect& v = visible_rects[i];
    const tpixelrect part = {s.x1 + v.x1, s.y1 + v.y1, s.x1 + v.x2, s.y1 + v.y2};
    push_clip(part.x1, part.y1, part.x2, part.y2);
    draw_canvas_picture(view, part);
    pop_clip();
  }
  clear_visible_rects();

  last_repaint_rect = s;
  call_hook(canvas_repainted_hook, window, s.x1, s.y1, s.x2, s.y2);
  if (update_after_redraw) update_rect(s.x1, s.y1, s.x2, s.y2);
  update_after_redraw = -1;
}
