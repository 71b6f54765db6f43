// The canvas painter of the image windows: layout, scroll limits, the window's picture record,
// border and bottom strip; the picture itself is canvas_picture.cpp, the rulers canvas_rulers.cpp
// (see canvas_paint.h).
#include "render/canvas/canvas_paint.h"

#include <algorithm>

#include "app/config/settings_render.h"
#include "gui/controls/object_painter.h"
#include "gui/controls/scrollbar.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/back_buffer.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/window_table.h"
#include "os/input_state.h"
#include "render/canvas/canvas_labels.h"
#include "render/canvas/canvas_picture.h"
#include "render/canvas/canvas_rulers.h"
#include "render/canvas/view_coords.h"

int32_t frame_bar_state = 0;
int32_t web_output_flag[image_slot_count + 1] = {};

int32_t canvas_scrollbar_size() { return scrollbar_v_top ? scrollbar_v_top->width : 14; }

tcanvasparts canvas_parts(const timagerecord& image, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  tcanvasparts k{};
  const bool frame_bar = display_frame_number && image.animation;
  const int32_t rulers = show_rulers ? ruler_size : 0;
  k.room = {x1 + rulers, y1 + rulers, x2, y2 - (frame_bar ? frame_bar_height : 0)};
  k.bar = canvas_scrollbar_size();
  const tpixelrect& r = k.room;
  const int32_t f = k.bar;
  k.bottom_strip = {r.x1, r.y2 - f + 1, x2 - f - 3, r.y2};
  k.zoom_field = {r.x1, r.y2 - f + 1, r.x1 + zoom_field_width - 1, r.y2};
  k.hbar = {r.x1 + 100, r.y2 - f + 1, x2 - f - 3, r.y2};
  k.vbar = {x2 - f + 1, r.y1, x2, r.y2 - f - 2};
  k.grip = {x2 - f + 1, r.y2 - f + 1, x2, r.y2};
  return k;
}

void draw_grip_dot(int32_t x, int32_t y) {
  lighten_pixel(x, y, -bevel_amounts[0]);
  lighten_pixel(x + 1, y + 1, bevel_amounts[0]);
}

namespace {

// The area's layout: the whole area, the picture area left of the rulers and above the frame bar,
// and the picture in it.
struct tcanvaslayout {
  tpixelrect area;
  tpixelrect room;
  tpixelrect picture;
  int32_t bar;  // scroll-bar thickness
  bool frame_bar;
};

bool drawing_into_back_buffer() { return back_buffer && screen_surface == back_buffer; }

// The picture centred in the room, at most the zoomed size.
void centre_picture(tcanvaslayout& l, int32_t zoomed_w, int32_t zoomed_h) {
  const int32_t room_w = std::max(0, l.room.x2 - l.room.x1 + 1);
  const int32_t room_h = std::max(0, l.room.y2 - l.room.y1 + 1);
  const int32_t shown_w = std::min(zoomed_w, room_w), shown_h = std::min(zoomed_h, room_h);
  l.picture.x1 = l.room.x1 + (room_w >> 1) - (shown_w >> 1);
  l.picture.x2 = l.picture.x1 + shown_w - 1;
  l.picture.y1 = l.room.y1 + (room_h >> 1) - (shown_h >> 1);
  l.picture.y2 = l.picture.y1 + shown_h - 1;
}

// Room for the scroll bars: a picture that fits stays centred in the space left of and above them,
// a larger one ends bar + 2 pixels before them. Never larger than the zoomed picture, whatever the
// skin's bar thickness.
void make_room_for_bars(tcanvaslayout& l, int32_t zoomed_w, int32_t zoomed_h) {
  tpixelrect& p = l.picture;
  const int32_t keep = l.bar + 2, margin = centring_margin(l.bar);
  p.y1 = std::max(l.room.y1, p.y1 - margin);
  p.y2 = std::min(l.room.y2, p.y2 + margin) - keep;
  p.x1 = std::max(l.room.x1, p.x1 - margin);
  p.x2 = std::min(l.room.x2, p.x2 + margin) - keep;
  p.x2 = std::min(p.x2, p.x1 + zoomed_w - 1);
  p.y2 = std::min(p.y2, p.y1 + zoomed_h - 1);
}

// Clamps a picture offset so that the moved picture stays between the near edge and the far bound.
int32_t clamp_offset(int32_t offset, int32_t first, int32_t last, int32_t near_edge, int32_t far_bound) {
  if (offset > 0 && last + offset >= far_bound) offset = far_bound - last - 1;
  if (offset < 0 && first + offset < near_edge) offset = near_edge - first;
  return offset;
}

void clamp_scroll(int32_t& scroll, int32_t limit) { scroll = std::max(0, std::min(scroll, limit)); }

// The window colour around the picture grown by one pixel, and a black frame on that pixel.
void draw_border(const tcanvaslayout& l) {
  const tpixelrect& a = l.area;
  const tpixelrect& p = l.picture;
  const auto band = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 <= x2 && y1 <= y2) fill_rect_clipped(x1, y1, x2, y2, window_color);
  };
  if (p.x1 > p.x2 || p.y1 > p.y2) {
    band(a.x1, a.y1, a.x2, a.y2);
    return;
  }
  band(a.x1, a.y1, a.x2, p.y1 - 2);
  band(a.x1, p.y1 - 1, p.x1 - 2, p.y2 + 1);
  band(p.x2 + 2, p.y1 - 1, a.x2, p.y2 + 1);
  band(a.x1, p.y2 + 2, a.x2, a.y2);
  draw_rectangle_clipped(p.x1 - 1, p.y1 - 1, p.x2 + 1, p.y2 + 1, 0);
}

// Which arrow of a bar is drawn pressed: 1 the first, 2 the second, 0 none. Only while the scroll
// bar's drag repaints the window and the left button is down.
int32_t pressed_arrow(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t window) {
  if (scrollbar_idle || !mouse_left) return 0;
  if (drawing_into_back_buffer()) {
    x1 += window_table[window].x1, x2 += window_table[window].x1;
    y1 += window_table[window].y1, y2 += window_table[window].y1;
  }
  const int32_t f = canvas_scrollbar_size();
  const auto inside = [](int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2) {
    return mouse_x >= ax1 && mouse_x <= ax2 && mouse_y >= ay1 && mouse_y <= ay2;
  };
  if (scrollbar_is_horizontal(x1, y1, x2, y2)) {
    if (inside(x1, y1, x1 + f - 1, y2)) return 1;
    if (inside(x2 - f + 1, y1, x2, y2)) return 2;
  } else {
    if (inside(x1, y1, x2, y1 + f - 1)) return 1;
    if (inside(x1, y2 - f + 1, x2, y2)) return 2;
  }
  return 0;
}

void draw_bar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t position, int32_t limit,
              int32_t window) {
  if (x2 <= x1 || y2 <= y1) return;
  draw_scrollbar(x1, y1, x2, y2, position, 0, limit, pressed_arrow(x1, y1, x2, y2, window), 0);
}

// Zoom field, size label, both scroll bars and the size grip between them.
void draw_bottom_strip(const tcanvaslayout& l, const timagerecord& image, int32_t window) {
  const tpixelrect& a = l.area;
  const tcanvasparts k = canvas_parts(image, a.x1, a.y1, a.x2, a.y2);
  const tpixelrect& z = k.zoom_field;
  current_face = 6;
  draw_sunken_field(z.x1, z.y1, z.x2, z.y2);
  string15 zoom = zoom_label(image.zoom);
  zoom.append("%");
  draw_text_centered(z.x1 + 15, z.y1 + 2, zoom.view(), text_color);
  const string63 size = canvas_size_label(image);
  if (!size.empty()) draw_text_centered(z.x1 + 65, z.y1 + 2, size.view(), text_color);
  draw_bar(k.hbar.x1, k.hbar.y1, k.hbar.x2, k.hbar.y2, image.scroll_x, image.scroll_limit_x, window);
  draw_bar(k.vbar.x1, k.vbar.y1, k.vbar.x2, k.vbar.y2, image.scroll_y, image.scroll_limit_y, window);
  static constexpr int32_t grip[10][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1},
                                          {0, 2}, {0, 3}, {1, 1}, {1, 2}, {2, 1}};
  for (const auto& d : grip) draw_grip_dot(a.x2 - 3 - 3 * d[0], a.y2 - 3 - 3 * d[1]);
  current_face = 0;
}

}  // namespace

void paint_canvas(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  current_face = 0;
  const int32_t window = callback_window;
  if (!window_in_use(window)) return;
  twinrecord& w = window_table[window];
  const int32_t image = w.image;
  timagerecord* r = image_record(image);
  if (!r) return;
  if (r->web_views != 1) {
    r->web_views = 0;
    r->view_tab = 1;
  }
  const bool preview = r->web_views == 1 && r->view_tab == 3;

  tcanvaslayout l{};
  l.area = {x1, y1, x2, y2};
  l.frame_bar = display_frame_number && r->animation;
  const tcanvasparts parts = canvas_parts(*r, x1, y1, x2, y2);
  l.room = parts.room;
  frame_bar_state = !l.frame_bar ? 0 : effect_jobs[image].active ? 2 : 1;
  l.bar = parts.bar;

  const int32_t zoomed_w = zoomed_length(r->width, r->zoom), zoomed_h = zoomed_length(r->height, r->zoom);
  centre_picture(l, zoomed_w, zoomed_h);
  tpixelrect& p = l.picture;
  if (!preview) make_room_for_bars(l, zoomed_w, zoomed_h);
  const int32_t shown_w = std::max(0, p.x2 - p.x1 + 1), shown_h = std::max(0, p.y2 - p.y1 + 1);
  r->scroll_limit_x = zoomed_w - shown_w;
  r->scroll_limit_y = zoomed_h - shown_h;
  clamp_scroll(r->scroll_x, r->scroll_limit_x);
  clamp_scroll(r->scroll_y, r->scroll_limit_y);

  if (!preview) {
    w.picture_offset_x = clamp_offset(w.picture_offset_x, p.x1, p.x2, l.room.x1, x2 - l.bar - 2);
    w.picture_offset_y = clamp_offset(w.picture_offset_y, p.y1, p.y2, l.room.y1, l.room.y2 - l.bar - 2);
    p.x1 += w.picture_offset_x, p.x2 += w.picture_offset_x;
    p.y1 += w.picture_offset_y, p.y2 += w.picture_offset_y;
    const int32_t ox = drawing_into_back_buffer() ? 0 : w.x1, oy = drawing_into_back_buffer() ? 0 : w.y1;
    w.view_x1 = p.x1 - ox, w.view_y1 = p.y1 - oy, w.view_x2 = p.x2 - ox, w.view_y2 = p.y2 - oy;
    w.hscroll_shown = -1;
    w.vscroll_shown = -1;
  }
  if (image_border) draw_border(l);
  if (!preview) draw_bottom_strip(l, *r, window);

  tcanvasview view{};
  view.image = image;
  view.picture = p;
  view.scroll_x = r->scroll_x;
  view.scroll_y = r->scroll_y;
  view.zoom = r->zoom;
  const bool optimised = r->web_views == 1 && (r->view_tab == 2 || (preview && web_output_flag[image]));
  view.source = canvas_source(image, optimised, view.convert);
  draw_canvas_picture(view, p);
  if (show_rulers) draw_canvas_rulers(*r, x1, y1, x2, l.frame_bar ? y2 - ruler_size : y2, p);
  current_face = 0;
}
