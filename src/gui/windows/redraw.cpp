// Repainting one window: which of its parts are visible, painting it straight onto the screen or
// through the back buffer, the redraw queue, and the first display with its opening animation.
#include "gui/windows/redraw.h"

#include "gui/surface/back_buffer.h"
#include "gui/surface/colors.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"
#include "gui/surface/visible_rects.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/frame.h"
#include "gui/windows/window_table.h"
#include "os/hooks.h"

int32_t redraw_busy = 0;
int32_t update_after_redraw = -1;
int32_t redraw_client_only = 0;
int32_t move_image_pending = 0;
SDL_Surface* move_image = nullptr;
int32_t move_image_window = 0;
void (*draw_objects_hook)(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2) = nullptr;

namespace {

bool redraw_overlaps(const tpixelrect& a, const tpixelrect& b) {
  return !(a.x1 > b.x2 || a.y1 > b.y2 || a.x2 < b.x1 || a.y2 < b.y1);
}

// Takes a screen rectangle away from the list of the rectangle at (x1, y1) when it meets it.
bool take_away(const tpixelrect& part, const tpixelrect& whole) {
  if (part.x1 > part.x2 || part.y1 > part.y2 || !redraw_overlaps(part, whole)) return false;
  subtract_visible_rect(part.x1 - whole.x1, part.y1 - whole.y1, part.x2 - whole.x1,
                        part.y2 - whole.y1);
  return true;
}

// The checks every redraw makes first, the desktop test aside.
bool window_paintable(int32_t window) { return window_shown(window); }

bool outside_desktop(const tpixelrect& r) { return !redraw_overlaps(r, desktop_area); }

// Under the tab-shaped title bars the title row right of the caption's tab shows the desktop.
bool take_away_title_row(int32_t window) {
  twinrecord& w = window_table[window];
  if (dialog_style != 2 || (w.flags & wf_fixed)) return false;
  string255 caption("\x07");
  caption.append(window_caption(window).view());
  caption.append("\x06");
  current_face = 1;
  int32_t tab = text_width(caption.view()) + 60;
  current_face = 0;
  if (tab > w.x2 - w.x1) tab = w.x2 - w.x1;
  w.title_tab_width = tab;
  if (w.x2 - w.x1 <= tab) return false;
  const int32_t bottom = window_title ? window_title->height - 1 : 17;
  subtract_visible_rect(tab + 1, 0, w.x2 - w.x1, bottom);
  return true;
}

// Fills the visible list of a window; true when pieces were taken away.
bool find_visible_parts(int32_t window) {
  const twinrecord& w = window_table[window];
  reset_visible_rects(w.x2 - w.x1 + 1, w.y2 - w.y1 + 1);
  bool removed = take_away_title_row(window);
  if (subtract_covering_parts(window, w.x1, w.y1, w.x2, w.y2)) removed = true;
  return removed;
}

// Paints into the current target at (x, y), from the captured move picture when there is one.
void paint_or_put(int32_t window, int32_t x, int32_t y) {
  const twinrecord& w = window_table[window];
  const int32_t width = w.x2 - w.x1 + 1, height = w.y2 - w.y1 + 1;
  if (move_image_pending && move_image_window == window) {
    paint_window_at(window, x, y);
    if (move_image) free_surface(move_image);
    move_image = create_surface(width, height);
    grab_surface(x, y, x + width - 1, y + height - 1, move_image);
    move_image_pending = 0;
  } else if (move_image && move_image_window == window) {
    blit_surface(move_image, x, y);
  } else {
    paint_window_at(window, x, y);
  }
}

// Paints the window at its place, through the back buffer when pieces were taken away, and copies
// the visible pieces to the primary surface (not yet to the display).
void paint_visible(int32_t window, bool removed) {
  const twinrecord& w = window_table[window];
  if (!removed) {
    paint_or_put(window, w.x1, w.y1);
    return;
  }
  begin_back_buffer(w.x2 - w.x1 + 1, w.y2 - w.y1 + 1, w.x1, -1, w.y1);
  paint_or_put(window, 0, 0);
  if (redraw_client_only && !(w.flags & wf_no_title)) {
    const tbordersizes& b = window_border_sizes;
    const int32_t right = w.x2 - w.x1, bottom = w.y2 - w.y1;
    subtract_visible_rect(0, 0, right, b.top + 17);
    subtract_visible_rect(0, 0, b.left + 2, bottom);
    subtract_visible_rect(right - b.right - 2, 0, right, bottom);
    subtract_visible_rect(0, bottom - b.bottom - 2, right, bottom);
  }
  flush_back_buffer(w.x1, w.y1);
  end_back_buffer();
  clear_visible_rects();
}

}  // namespace

bool subtract_covering_parts(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const tpixelrect whole = {x1, y1, x2, y2};
  const tpixelrect& d = desktop_area;
  bool removed = false;
  removed |= take_away({x1, y1, d.x1 - 1, y2}, whole);
  removed |= take_away({x1, y1, x2, d.y1 - 1}, whole);
  removed |= take_away({d.x2 + 1, y1, x2, y2}, whole);
  removed |= take_away({x1, d.y2 + 1, x2, y2}, whole);
  for (int32_t i = 1; i <= max_windows; ++i)
    if (i != window && window_shown(i) && window_in_front(i, window))
      removed |= take_away(window_rect(i), whole);
  return removed;
}

void paint_window_at(int32_t window, int32_t x1, int32_t y1) {
  const twinrecord& w = window_table[window];
  const int32_t x2 = x1 + (w.x2 - w.x1), y2 = y1 + (w.y2 - w.y1);
  call_hook_else(draw_window_base, draw_objects_hook, window, x1, y1, x2, y2);
}

void redraw_window(int32_t window) {
  if (!window_paintable(window) || outside_desktop(window_rect(window))) {
    // A suppressed update meant for this call must not leak into the next redraw.
    update_after_redraw = -1;
    return;
  }
  keep_minimum_size(window);
  const twinrecord& w = window_table[window];
  if (redraw_busy) {
    queue_redraw(window);
    return;
  }
  redraw_busy = -1;

  const bool removed = find_visible_parts(window);
  if (removed && visible_rect_count == 0) {
    clear_visible_rects();
    redraw_busy = 0;
    update_after_redraw = -1;
    return;
  }
  paint_visible(window, removed);

  if (update_after_redraw) {
    call_hook(w.after_redraw_proc, window);
    const tpixelrect r = redraw_client_only ? object_area(window) : window_rect(window);
    update_rect(r.x1, r.y1, r.x2, r.y2);
  }
  update_after_redraw = -1;
  redraw_busy = 0;
}

void redraw_window_client(int32_t window) {
  redraw_client_only = -1;
  redraw_window(window);
  redraw_client_only = 0;
}

void flush_redraws() {
  // Redraws asked for while these run go to a fresh queue for the next pass.
  std::vector<int32_t> queued;
  {
    std::lock_guard<std::mutex> hold(deferred_redraw_lock);
    if (deferred_redraw_count == 0) return;
    queued.swap(deferred_redraws);
    deferred_redraw_count = 0;
  }
  for (int32_t window : queued) redraw_window(window);
}

namespace {

// The window's rows on the screen, limited to the screen: first and last row and column.
struct tscreenpart {
  int32_t x1, y1, x2, y2;
};

bool screen_part(const twinrecord& w, tscreenpart& p) {
  p = {w.x1 < 0 ? 0 : w.x1, w.y1 < 0 ? 0 : w.y1, w.x2 > screen_max_x ? screen_max_x : w.x2,
       w.y2 > screen_max_y ? screen_max_y : w.y2};
  return p.x1 <= p.x2 && p.y1 <= p.y2;
}

// One round of the fade: every visible row of the window mixed from the old screen towards the
// window by the share (255 - amount) / 255.
void fade_round(const twinrecord& w, SDL_Surface* before, SDL_Surface* after, int32_t amount) {
  tscreenpart p;
  if (!screen_part(w, p)) return;
  const int32_t count = p.x2 - p.x1 + 1;
  std::vector<uint8_t> old_rgb(static_cast<size_t>(count) * 4), new_rgb(old_rgb.size());
  const int32_t bpp = screen_bytes_per_pixel;
  for (int32_t y = p.y1; y <= p.y2; ++y) {
    const size_t offset = static_cast<size_t>(p.x1 - w.x1) * bpp;
    const uint8_t* b = static_cast<const uint8_t*>(before->pixels) +
                       static_cast<size_t>(y - w.y1) * before->pitch + offset;
    const uint8_t* a = static_cast<const uint8_t*>(after->pixels) +
                       static_cast<size_t>(y - w.y1) * after->pitch + offset;
    pixels_to_rgb_row(b, count, old_rgb.data(), 4);
    pixels_to_rgb_row(a, count, new_rgb.data(), 4);
    for (size_t i = 0; i < old_rgb.size(); ++i)
      old_rgb[i] = static_cast<uint8_t>(old_rgb[i] + alpha_entry(amount, new_rgb[i] - old_rgb[i]));
    dither_x = p.x1;
    dither_y = y;
    rgb_row_to_pixels(old_rgb.data(), 4, count, row_table[y] + static_cast<size_t>(p.x1) * bpp);
  }
  update_rect(w.x1, w.y1, w.x2, w.y2);
}

// The slide: the painted window comes down from behind its own title bar, 8 rows a step.
void slide_down(const twinrecord& w, SDL_Surface* after) {
  const int32_t height = w.y2 - w.y1 + 1;
  update_rect(w.x1, w.y1, w.x2, w.y1 + 20);
  push_clip(w.x1, w.y1 + 21, w.x2, w.y2);
  const int32_t steps = (w.y2 - w.y1 - 20) / 8;
  for (int32_t i = 0; i < steps; ++i) {
    const int32_t top = w.y1 + 22 - height + 8 * (i + 1);
    blit_surface(after, w.x1, top);
    update_rect(w.x1, w.y1 + 21, w.x2, top + height - 1 < w.y2 ? top + height - 1 : w.y2);
  }
  pop_clip();
}

}  // namespace

void show_window(int32_t window) {
  settle_new_window(window);
  if (!window_animation) {
    redraw_window(window);
    return;
  }
  if (!window_paintable(window)) return;
  redraw_busy = -1;
  const twinrecord& w = window_table[window];
  const int32_t width = w.x2 - w.x1 + 1, height = w.y2 - w.y1 + 1;
  const bool removed = find_visible_parts(window);
  if (removed && visible_rect_count == 0) {
    clear_visible_rects();
    redraw_busy = 0;
    update_after_redraw = -1;
    return;
  }
  SDL_Surface* before = nullptr;
  if (window_animation_type == 2) {
    before = create_surface(width, height);
    grab_surface(w.x1, w.y1, w.x2, w.y2, before);
  }
  paint_visible(window, removed);
  SDL_Surface* after = create_surface(width, height);
  grab_surface(w.x1, w.y1, w.x2, w.y2, after);

  if (window_animation_type == 1) {
    slide_down(w, after);
  } else if (window_animation_type == 2) {
    static const int32_t amounts[5] = {230, 180, 130, 80, 30};
    for (int32_t amount : amounts) fade_round(w, before, after, amount);
  }
  blit_surface(after, w.x1, w.y1);
  free_surface(after);
  if (before) free_surface(before);
  update_rect(w.x1, w.y1, w.x2, w.y2);
  update_after_redraw = -1;
  redraw_busy = 0;
}
