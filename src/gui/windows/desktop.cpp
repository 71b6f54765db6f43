// The desktop: its background under a rectangle with the windows over it, and scrolling a part of a
// window on the screen; the desktop scroll bars are gui/shell/desktop_scrollbars.cpp.
#include "gui/windows/desktop.h"

#include "gui/draw/skin_values.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"
#include "gui/surface/visible_rects.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"

int32_t desktop_update = -1;

namespace {

bool overlaps(const tpixelrect& a, const tpixelrect& b) {
  return !(a.x1 > b.x2 || a.y1 > b.y2 || a.x2 < b.x1 || a.y2 < b.y1);
}

// The texture is laid from the desktop's top-left corner, so that every repaint of a part lines up
// with the rest; only the copies that meet the rectangle are put.
void tile_background(const tpixelrect& r) {
  const timagebuffer* t = background_texture;
  push_clip(r.x1, r.y1, r.x2, r.y2);
  const int32_t w = t->width, h = t->height;
  const int32_t first_x = desktop_area.x1 + (r.x1 - desktop_area.x1) / w * w;
  const int32_t first_y = desktop_area.y1 + (r.y1 - desktop_area.y1) / h * h;
  for (int32_t y = first_y; y <= r.y2; y += h)
    for (int32_t x = first_x; x <= r.x2; x += w) put_image_clipped(x, y, t);
  pop_clip();
}

}  // namespace

void redraw_desktop() {
  redraw_desktop_area(desktop_area.x1, desktop_area.y1, desktop_area.x2, desktop_area.y2);
}

void redraw_desktop_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  tpixelrect r = {x1, y1, x2, y2};
  if (!overlaps(r, desktop_area)) return;
  if (r.x1 < desktop_area.x1) r.x1 = desktop_area.x1;
  if (r.y1 < desktop_area.y1) r.y1 = desktop_area.y1;
  if (r.x2 > desktop_area.x2) r.x2 = desktop_area.x2;
  if (r.y2 > desktop_area.y2) r.y2 = desktop_area.y2;

  if (background_texture && background_texture->width > 0 && background_texture->height > 0)
    tile_background(r);
  else
    fill_rect(r.x1, r.y1, r.x2, r.y2, skin_background_color);

  // Each window paints only its own visible parts, so the order does not matter.
  for (int32_t i = 1; i <= max_windows; ++i) {
    if (!window_shown(i) || !overlaps(window_rect(i), r)) continue;
    update_after_redraw = 0;
    redraw_window(i);
  }
  if (desktop_update) update_rect(r.x1, r.y1, r.x2, r.y2);
}

void update_desktop_scrollbars() {}

void scroll_window_area(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t dx,
                        int32_t dy, tscrollpaint paint) {
  if (!window_in_use(window) || x1 > x2 || y1 > y2) return;
  reset_visible_rects(x2 - x1 + 1, y2 - y1 + 1);
  subtract_covering_parts(window, x1, y1, x2, y2);
  // The paint procedure may draw through the visible list itself, so work on a copy.
  tvisiblerects pieces = visible_list;
  clear_visible_rects();
  for (int32_t i = 1; i <= pieces.count; ++i) {
    const tpixelrect p = {pieces.rects[i].x1 + x1, pieces.rects[i].y1 + y1,
                          pieces.rects[i].x2 + x1, pieces.rects[i].y2 + y1};
    const tpixelrect moved = {p.x1 + dx, p.y1 + dy, p.x2 + dx, p.y2 + dy};
    if (!overlaps(p, moved)) {
      if (paint) paint(window, x1, y1, x2, y2, p.x1, p.y1, p.x2, p.y2);
    } else {
      const tpixelrect o = {p.x1 > moved.x1 ? p.x1 : moved.x1, p.y1 > moved.y1 ? p.y1 : moved.y1,
                            p.x2 < moved.x2 ? p.x2 : moved.x2, p.y2 < moved.y2 ? p.y2 : moved.y2};
      copy_screen_area(o.x1 - dx, o.y1 - dy, o.x1, o.y1, o.x2 - o.x1 + 1, o.y2 - o.y1 + 1);
      if (paint) {
        if (o.y1 > p.y1) paint(window, x1, y1, x2, y2, p.x1, p.y1, p.x2, o.y1 - 1);
        if (o.x1 > p.x1) paint(window, x1, y1, x2, y2, p.x1, o.y1, o.x1 - 1, o.y2);
        if (o.x2 < p.x2) paint(window, x1, y1, x2, y2, o.x2 + 1, o.y1, p.x2, o.y2);
        if (o.y2 < p.y2) paint(window, x1, y1, x2, y2, p.x1, o.y2 + 1, p.x2, p.y2);
      }
    }
    update_rect(p.x1, p.y1, p.x2, p.y2);
  }
}
