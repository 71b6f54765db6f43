// Scrolling during drags (see autoscroll.h).
#include "render/canvas/autoscroll.h"

#include <algorithm>

#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "render/canvas/view_coords.h"

namespace {

constexpr int32_t autoscroll_margin = 30;

// How far the pointer p lies inside the margin of the edges lo..hi (the low edge wins when both).
int32_t edge_step(int32_t p, int32_t lo, int32_t hi) {
  int32_t d = 0;
  if (hi < p + autoscroll_margin) d = p + autoscroll_margin - hi;
  if (lo > p - autoscroll_margin) d = p - autoscroll_margin - lo;
  return d;
}

}  // namespace

void autoscroll(int32_t image, int32_t x, int32_t y) {
  timagerecord* r = image_record(image);
  if (!r || !window_in_use(r->window)) return;
  const tpixelrect p = picture_screen_rect(window_table[r->window]);
  const int32_t sx = std::clamp(r->scroll_x + edge_step(x, p.x1, p.x2), 0,
                                std::max(0, r->scroll_limit_x));
  const int32_t sy = std::clamp(r->scroll_y + edge_step(y, p.y1, p.y2), 0,
                                std::max(0, r->scroll_limit_y));
  if (sx == r->scroll_x && sy == r->scroll_y) return;
  r->scroll_x = sx;
  r->scroll_y = sy;
  redraw_window(r->window);
}
