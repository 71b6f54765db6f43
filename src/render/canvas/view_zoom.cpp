// Setting an image's zoom: directly, by dragging a zoom rectangle, from the zoom pop-up and by the
// zoom tool's zoom-out click; the window size an image needs and the zoom that fits the desktop.
#include "render/canvas/view_zoom.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/config/settings_render.h"
#include "gui/draw/rubber_shapes.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/screen.h"
#include "gui/windows/desktop.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/translation.h"
#include "render/canvas/canvas_paint.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/view_coords.h"
#include "render/compositor/compositor_hooks.h"

namespace {

// The picture rectangle of the image's window on the screen; false without a window.
bool picture_on_screen(const timagerecord& r, tpixelrect& p) {
  if (!window_in_use(r.window)) return false;
  p = picture_screen_rect(window_table[r.window]);
  return true;
}

// Takes the keys that arrive while a loop waits, so that they do not act after it.
void drop_keys() {
  while (key_pending()) read_key();
}

// Waits, pumping events, for a left press; false when the held key was released first.
bool wait_for_left_press() {
  for (;;) {
    drop_keys();
    if (mouse_left) return true;
    if (key_released) return false;
    processmessages();
  }
}

// The new code from a dragged zoom rectangle of w x h screen pixels over a view of vw x vh.
int32_t code_from_rectangle(int32_t current, int32_t w, int32_t h, int32_t vw, int32_t vh) {
  int32_t code = (w > h ? vw / w : vh / h) + current;
  if (code % 2 != 0) --code;
  if (code <= current) code = current + 2;
  return code;
}

// Lets the user drag a zoom rectangle from (x0, y0); takes the image point under its centre and,
// unless it ended on the start row or column, the code its size asks for.
void drag_zoom_rectangle(int32_t image, const timagerecord& r, int32_t x0, int32_t y0, int32_t& ix,
                         int32_t& iy, int32_t& zoom) {
  tpixelrect view{};
  picture_on_screen(r, view);
  int32_t x = x0, y = y0;
  int32_t sx1 = x0, sy1 = y0, sx2 = x0, sy2 = y0;
  while (mouse_left) {
    snap_screenrect(image, x0, y0, x, y, sx1, sy1, sx2, sy2);
    show_rubber_box(view, sx1, sy1, sx2, sy2);
    processmessages_for_pointer();
    if (mouse_x >= 0) {
      x = mouse_x;
      y = mouse_y;
    }
  }
  hide_rubber_box(view);
  screen_to_image(image, (x - x0 + 1) / 2 + x0, (y - y0 + 1) / 2 + y0, ix, iy);
  if (x == x0 || y == y0) return;
  const int32_t w = std::max(1, std::abs(sx2 - sx1)), h = std::max(1, std::abs(sy2 - sy1));
  zoom = code_from_rectangle(r.zoom, w, h, view.x2 - view.x1 + 1, view.y2 - view.y1 + 1);
}

// Scroll position that puts image coordinate i in the middle of a view of the given length.
int32_t centred_scroll(int32_t i, int32_t zoom, int32_t view_length) {
  return std::max(0, zoomed_length(i, zoom) - view_length / 2);
}

// The zoom pop-up's entries with a code of their own, in menu order (ids 1..8).
constexpr int32_t popup_codes[] = {8, 6, 4, 2, 0, -2, -4, -6};
constexpr int32_t popup_code_count = sizeof popup_codes / sizeof popup_codes[0];
constexpr int32_t id_zoom_in = popup_code_count + 2;  // after the separator
constexpr int32_t id_zoom_out = id_zoom_in + 1;
constexpr int32_t id_fit = id_zoom_in + 2;
constexpr int32_t id_actual = id_zoom_in + 3;

}  // namespace

bool zoom_popup_code(int32_t image, int32_t current, int32_t chosen, int32_t& code) {
  if (chosen >= 1 && chosen <= popup_code_count) code = popup_codes[chosen - 1];
  else if (chosen == id_zoom_in) code = current + 2;
  else if (chosen == id_zoom_out) code = current - 2;
  else if (chosen == id_fit) code = zoom_fittoscreen(image);
  else if (chosen == id_actual) code = 0;
  else return false;
  return true;
}

tmenurecord* zoom_popup_menu(int32_t current) {
  new_menu();
  // One entry of the pop-up per code, checked at the image's own code.
  auto add = [current](int32_t code) {
    const std::string caption = zoom_label(code).str() + "%";
    add_check_item(caption, code == current, 0);
  };
  for (int32_t code : popup_codes) add(code);
  add_menu_item("", mi_separator);
  add_menu_item(tr("Zoom in"), current >= zoom_code_max ? mi_greyed : 0);
  add_menu_item(tr("Zoom out"), current < zoom_code_min + 1 ? mi_greyed : 0);
  add_menu_item(tr("Fit to screen"), 0);
  add_menu_item(tr("Actual pixels"), current == 0 ? mi_greyed : 0);
  return get_current_menu();
}

void image_setzoom(int32_t image, int32_t x, int32_t y, int32_t zoom, bool interactive, bool resize) {
  timagerecord* r = image_record(image);
  if (!r) return;
  // 1 left (zoom rectangle), 3 right (plain step), 0 none (from the keyboard: rectangle after a press)
  int32_t mode = 0;
  if (interactive) {
    mode = mouse_left ? 1 : (mouse_right ? 3 : 0);
    if (mode == 3) wait_button_up(3);
  }
  if (interactive && mode == 0) {
    // Started from the keys: a rectangle at each press while they are held, each asking for the
    // same step as the first, until the key's release.
    const int32_t step = zoom - r->zoom;
    set_cursor(cursor_zoom_rect);
    while (image_record(image) && wait_for_left_press()) {
      image_setzoom(image, mouse_x, mouse_y, image_table[image].zoom + step, true, resize);
      set_cursor(cursor_zoom_rect);
    }
    return;
  }
  int32_t ix = 0, iy = 0;
  screen_to_image(image, x, y, ix, iy);
  if (interactive && mode != 3) {
    set_cursor(cursor_zoom_rect);
    drag_zoom_rectangle(image, *r, x, y, ix, iy, zoom);
  }

  r->zoom = std::clamp(zoom, zoom_code_min, zoom_code_max);
  const int32_t window = r->window;
  if (resize && window_in_use(window) && !window_is_maximized(window)) {
    int32_t width = 0, height = 0;
    image_viewsize(image, width, height);
    twinrecord& w = window_table[window];
    place_window(width, height, w.x1, w.y1, w.x2, w.y2, tplacefit::inside_free_area);
  }
  call_hook(drop_selectionoutline_hook);
  call_hook(layers_changed_hook);
  redraw_window(window);

  tpixelrect view{};
  if (!picture_on_screen(*r, view)) return;
  r->scroll_x = centred_scroll(ix, r->zoom, view.x2 - view.x1 + 1);
  r->scroll_y = centred_scroll(iy, r->zoom, view.y2 - view.y1 + 1);
  if (zoom_fit_window && !(window_rect(window) == desktop_area)) redraw_desktop();
  else redraw_window(window);
}

void zoom_popup(int32_t image) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  const int32_t current = r->zoom;
  tmenurecord* menu = zoom_popup_menu(current);
  int32_t chosen = 0;
  executemenu(mouse_x, mouse_y, menu, chosen, 0);
  free_menu(menu);

  int32_t code = 0;
  if (!zoom_popup_code(image, current, chosen, code)) return;
  wait_every_button_up();
  tpixelrect view{};
  if (!picture_on_screen(*r, view)) return;
  image_setzoom(image, (view.x1 + view.x2) / 2, (view.y1 + view.y2) / 2, code, false,
                zoom_fit_window != 0);
}

void zoomout_click(int32_t image) {
  // One step at each click while the combination is held: the rule lasts until the key's release,
  // and a click counts once, however long its button stays down.
  for (;;) {
    const timagerecord* r = image_record(image);
    if (!r) return;
    set_cursor(cursor_zoom_out);
    if (!wait_for_left_press()) return;
    image_setzoom(image, mouse_x, mouse_y, r->zoom - 2, false, zoom_fit_window != 0);
    wait_button_up(1);
  }
}

void image_viewsize(int32_t image, int32_t& width, int32_t& height) {
  width = height = 0;
  const timagerecord* r = image_record(image);
  if (!r) return;
  const tbordersizes& b = window_border_sizes;
  // The scroll bars take their thickness and 2 pixels from the room: 16 with the classic 14-pixel
  // bars, more with a skin's thicker ones, which would otherwise cut a row and a column.
  const int32_t bars = canvas_scrollbar_size() + 2;
  width = zoomed_length(r->width, r->zoom) + b.left + b.right + 9 + bars;
  height = zoomed_length(r->height, r->zoom) + b.top + b.bottom + 26 + bars;
  if (show_rulers) {
    width += ruler_size;
    height += ruler_size;
  }
  if (r->animation && display_frame_number) height += frame_bar_height;
  if (r->web_views == 1) height += 18;
  width = std::max(width, 150);
  height = std::max(height, 100);
  if (window_in_use(r->window)) {
    width = std::max(width, window_table[r->window].min_width);
    height = std::max(height, window_table[r->window].min_height);
  }
}

int32_t zoom_fittoscreen(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r) return 0;
  const int32_t kept = r->zoom;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(screen_max_x + 1, screen_max_y + 1, x1, y1, x2, y2, tplacefit::inside_free_area);
  const int32_t free_width = x2 - x1 + 1, free_height = y2 - y1 + 1;
  auto fits = [&] {
    int32_t w = 0, h = 0;
    image_viewsize(image, w, h);
    return w <= free_width && h <= free_height;
  };
  while (!fits() && r->zoom >= zoom_code_min + 1) r->zoom -= 2;
  // Growing stops at the highest code: a tiny image fits at every code.
  while (r->zoom != 0 && r->zoom < zoom_code_max) {
    r->zoom += 2;
    if (!fits()) {
      r->zoom -= 2;
      break;
    }
  }
  const int32_t result = r->zoom;
  r->zoom = kept;
  return result;
}
