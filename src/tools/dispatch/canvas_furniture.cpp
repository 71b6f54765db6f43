// Presses on what the canvas area shows besides the picture: the rulers, the zoom field, the scroll
// bars and the size grip (see click_dispatch.h). The places come from the canvas painter's own
// layout (canvas_parts), so a press finds what is drawn under it.
#include "app/config/settings_render.h"
#include "gui/controls/scrollbar.h"
#include "gui/interaction/dispatch.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_resize.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/hooks.h"
#include "render/canvas/canvas_paint.h"
#include "render/canvas/view_zoom.h"
#include "tools/dispatch/click_dispatch.h"
#include "tools/dispatch/dispatch_hooks.h"

namespace {

constexpr int32_t ruler_corner = 1, top_ruler = 2, left_ruler = 3;

bool inside(const tpixelrect& r, int32_t x, int32_t y) { return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2; }

// The track between a bar's arrows, and the pan speed that moves the view across its scroll limit
// while the pointer crosses a third of the track: limit / (L - L / 1.5). False for a track too short
// to drag on.
bool track_factor(int32_t length, int32_t bar, int32_t limit, float& factor) {
  const float l = static_cast<float>(length - 2 * bar - 2);
  if (l <= 0.0f) return false;
  factor = static_cast<float>(limit) / (l - l / 1.5f);
  return true;
}

// A press on a bar: at 100 % the track pans the view along the bar; elsewhere (and at other zooms)
// the bar itself is dragged, bound to the scroll position, and the window redrawn.
void press_bar(int32_t image, int32_t window, const tpixelrect& bar, int32_t thickness, bool horizontal, int32_t at) {
  timagerecord& r = image_table[image];
  const int32_t first = horizontal ? bar.x1 : bar.y1, last = horizontal ? bar.x2 : bar.y2;
  const int32_t limit = horizontal ? r.scroll_limit_x : r.scroll_limit_y;
  float factor = 0.0f;
  if (r.zoom == 0 && at >= first + thickness && at <= last - thickness &&
      track_factor(last - first + 1, thickness, limit, factor)) {
    image_pan(image, horizontal, !horizontal, factor);
    return;
  }
  int32_t& position = horizontal ? r.scroll_x : r.scroll_y;
  int32_t& maximum = horizontal ? r.scroll_limit_x : r.scroll_limit_y;
  drag_scrollbar(bar.x1, bar.y1, bar.x2, bar.y2, position, 0, maximum, window, nullptr, 0, last - first + 1 - 30);
  if (window_in_use(window)) redraw_window(window);
}

}  // namespace

bool canvas_furniture_press(int32_t image, int32_t x, int32_t y, int32_t sx, int32_t sy) {
  timagerecord& r = image_table[image];
  if (show_rulers && (x < ruler_band || y < ruler_band)) {
    const int32_t where = x < ruler_band && y < ruler_band ? ruler_corner : x < ruler_band ? left_ruler : top_ruler;
    call_hook(guide_drag_new_hook, image, where);
    return true;
  }
  const int32_t window = r.window;
  const twinrecord& w = window_table[window];
  // The Preview and HTML tabs draw no furniture of the canvas's own.
  if (r.web_views == 1 && (r.view_tab == 3 || r.view_tab == 4)) return false;
  const tcanvasparts k = canvas_parts(r, mouse_area_rect[0], mouse_area_rect[1], mouse_area_rect[2], mouse_area_rect[3]);
  if (w.hscroll_shown && inside(k.bottom_strip, sx, sy)) {
    if (inside(k.zoom_field, sx, sy)) zoom_popup(image);
    else if (inside(k.hbar, sx, sy)) press_bar(image, window, k.hbar, k.bar, true, sx);
    return true;
  }
  if (w.vscroll_shown && inside(k.vbar, sx, sy)) {
    press_bar(image, window, k.vbar, k.bar, false, sy);
    return true;
  }
  if (w.hscroll_shown && w.vscroll_shown && inside(k.grip, sx, sy)) {
    resize_window(window, -1, -1, -1, 0, 0, -1);
    return true;
  }
  return false;
}
