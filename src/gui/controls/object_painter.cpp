// The object painter's pass over a window: the frame or background, the records the stream walk
// yields (clip groups, the tab band and row, page frames, the objects that show), and the
// title-tab captions drawn over the tab row at the end.
#include "gui/controls/object_painter.h"

#include <vector>

#include "gui/controls/object_painter_internal.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_piece.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/frame.h"
#include "gui/windows/redraw.h"

int32_t painting_window = 0;
int32_t callback_window = 0;

namespace {

// One title tab of the tab row.
struct ttabentry {
  int32_t left, right;
  string255 caption;
  bool current;
};

int32_t tab_key() { return pack_color(255, 0, 0); }

void draw_caption_face7(int32_t x, int32_t y, std::string_view caption, int32_t color) {
  current_face = 7;
  draw_text_clipped(x, y, caption, color);
  current_face = 0;
}

// The client area when only it is repainted: the window colour or the window texture.
void paint_client_background(const twinrecord& w, const tpixelrect& c) {
  if ((w.flags & wf_no_texture) || !window_texture) {
    if (w.flags & wf_flat) {
      fill_rect_clipped(c.x1, c.y1, c.x2, c.y1 + 2, window_color);
      hline_clipped(c.x1, c.x2, c.y2, window_color);
      vline_clipped(c.x1, c.y1, c.y2, window_color);
      vline_clipped(c.x2, c.y1, c.y2, window_color);
    } else {
      fill_rect_clipped(c.x1, c.y1, c.x2, c.y2, window_color);
    }
  } else {
    tile_image(c.x1, c.y1, c.x2, c.y2, window_texture);
  }
}

// The band behind the tab row, drawn once per paint.
void paint_tab_band(const twinrecord& w, const tpixelrect& c) {
  if (w.flags & wf_flat)
    fill_rect_clipped(c.x1 + 1, c.y1 + 3, c.x2 - 1, c.y1 + window_border_sizes.top + 20, window_color);
  if (tab_background) {
    draw_skin_face(c.x1 - 1, c.y1, c.x2 + 1, c.y1 + tab_background->height - 1, tab_background,
                   tab_key());
  } else {
    darken_hline(c.x1, c.x2, c.y1 + 16, bevel_amounts[0]);
    lighten_hline(c.x1, c.x2, c.y1 + 17, bevel_amounts[0]);
  }
}

// The frame and tab of a page (and of a shown sub-page).
void paint_page_frame(const tobjectheader& h, std::string_view caption) {
  const int32_t grey = grey_color();
  draw_rectangle_clipped(h.x1, h.y1 + 15, h.x2, h.y2, grey);
  current_face = 1;
  const int32_t width = text_width(caption);
  current_face = 1;
  fill_rect_clipped(h.x1, h.y1, h.x1 + width + 9, h.y1 + 14, grey);
  draw_text_clipped(h.x1 + 5, h.y1 + 3, caption, color_white);
  current_face = 0;
}

// The captions (and, without the native look, the shapes) of the title tabs.
void paint_title_tabs(twinrecord& w, const tpixelrect& c, std::vector<ttabentry>& tabs) {
  if (tabs.empty()) return;
  if (tab_native) {
    const int32_t offset = (tabs.front().left + c.x2 - c.x1 - tabs.back().right) / 2 - 8;
    w.tab_offset = offset;
    for (ttabentry& t : tabs) {
      t.left += offset;
      t.right += offset;
    }
    tabs.back().right += 3;
    auto caption_x = [&](size_t i) { return tabs[i].left + 5 + (i == 0 ? 3 : 0); };
    for (size_t i = tabs.size(); i-- > 0;)
      if (!tabs[i].current)
        draw_caption_face7(caption_x(i), c.y1 + 3, tabs[i].caption, window_text_color);
    for (size_t i = tabs.size(); i-- > 0;)
      if (tabs[i].current)
        draw_caption_face7(caption_x(i), c.y1 + 3, tabs[i].caption, window_text_color);
    return;
  }
  const int32_t amount = bevel_amounts[0];
  const int32_t title_x = tab_title_position + 5;
  for (size_t i = tabs.size(); i-- > 0;) {
    const ttabentry& t = tabs[i];
    if (t.current) continue;
    if (tab_inactive) {
      draw_skin_title(t.left, c.y1, t.right + tab_relative_size, tab_inactive, tab_key());
      draw_caption_face7(t.left + title_x, c.y1 + 5, t.caption, tab_inactive_color);
    } else {
      lighten_vline(t.left, c.y1 + 3, c.y1 + 15, amount);
      lighten_hline(t.left, t.right, c.y1 + 3, amount);
      darken_vline(t.right, c.y1 + 3, c.y1 + 15, amount);
      draw_caption_face7(t.left + title_x, c.y1 + 6, t.caption, window_text_color);
    }
  }
  for (const ttabentry& t : tabs) {
    if (!t.current) continue;
    if (tab_active) {
      draw_skin_title(t.left, c.y1, t.right + tab_relative_size, tab_active, tab_key());
    } else {
      hline_clipped(t.left, t.right, c.y1 + 16, window_color);
      hline_clipped(t.left, t.right, c.y1 + 17, window_color);
      lighten_vline(t.left, c.y1 + 2, c.y1 + 17, amount);
      lighten_hline(t.left, t.right, c.y1 + 2, amount);
      darken_vline(t.right, c.y1 + 2, c.y1 + 17, amount);
    }
    draw_caption_face7(t.left + title_x, c.y1 + 5, t.caption, window_text_color);
  }
}

// Reads the stream and paints what shows. Returns the number of clip groups left open.
int32_t paint_stream(tpaintcontext& ctx, std::vector<ttabentry>& tabs) {
  twinrecord& w = *ctx.record;
  const tpixelrect& c = ctx.client;
  int32_t object_counter = 0;
  bool band_drawn = false;
  int32_t open_clips = 0;

  tobjectwalk walk;
  object_walk_begin(walk, ctx.window, c);
  while (object_walk_next(walk)) {
    const tobjectheader& h = walk.header;
    // Clip groups hold for whatever follows, shown or not, so their ends keep the stack even.
    if (h.type == ot_clip) {
      push_clip(h.x1, h.y1, h.x2, h.y2);
      ++open_clips;
    }
    // An end without its start would take off the client clip.
    if (h.type == ot_clip_end && open_clips > 0) {
      pop_clip();
      --open_clips;
    }
    if (walk.place == tobjectplace::title_tab) {
      if (!tab_native && !band_drawn && !walk.caption.empty() &&
          ((walk.tab_number == 1 && !(w.flags & wf_title_tabs_a)) ||
           (walk.tab_current && (w.flags & wf_title_tabs_b)))) {
        paint_tab_band(w, c);
        band_drawn = true;
      }
      if (walk.tab_in_row)
        tabs.push_back({walk.tab_left, walk.tab_right, walk.caption, walk.tab_current});
      continue;
    }
    if (walk.place == tobjectplace::under_tab) continue;
    // Records hidden by a page keep their place in the count; sub-page starts take none.
    if (h.type != ot_subpage) {
      if (object_counter == w.auto_click) {
        w.auto_click_x = h.x2 - 3 + ctx.screen_dx;
        w.auto_click_y = h.y1 + (h.y2 - h.y1 + 1) / 2 + ctx.screen_dy;
      }
      ++object_counter;
    }
    if (walk.place == tobjectplace::page) {
      if (!object_greyed(h)) paint_page_frame(h, walk.caption);
    } else if (walk.place == tobjectplace::shown) {
      ctx.button_counter = walk.button_number;
      paint_object(ctx, h);
      current_face = 0;
    }
  }
  return open_clips;
}

}  // namespace

void draw_objects(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!window_in_use(window)) return;
  twinrecord& w = window_table[window];
  if (w.hidden || w.minimized) return;
  painting_window = window;

  tpaintcontext ctx{};
  ctx.window = window;
  ctx.record = &w;
  ctx.paint_x1 = x1;
  ctx.paint_y1 = y1;
  ctx.screen_dx = w.x1 - x1;
  ctx.screen_dy = w.y1 - y1;
  if (w.flags & wf_no_title) {
    ctx.client = {x1, y1, x2, y2};
    draw_window_base(window, x1, y1, x2, y2);
  } else {
    const tbordersizes& b = window_border_sizes;
    ctx.client = {x1 + b.left + 3, y1 + b.top + 18, x2 - b.right - 3, y2 - b.bottom - 3};
    if (redraw_client_only) paint_client_background(w, ctx.client);
    else draw_window_base(window, x1, y1, x2, y2);
  }
  const tpixelrect& c = ctx.client;
  push_clip(c.x1, c.y1, c.x2, c.y2);
  if (tab_fill_bottom && w.has_title_tabs && !(w.flags & wf_title_tabs_a))
    fill_rect_clipped(c.x1, c.y1 + 18, c.x2, c.y2, tab_fill_color);

  underline_marks = w.show_marks != 0;
  current_face = 0;
  std::vector<ttabentry> tabs;
  if (w.objects && !w.docked) {
    if (!tab_native) w.tab_offset = 0;
    // A clip group left open by the stream is closed here, so the client clip comes off below.
    for (int32_t open = paint_stream(ctx, tabs); open > 0; --open) pop_clip();
    w.button_count = ctx.button_counter;
    paint_title_tabs(w, c, tabs);
  }
  pop_clip();
  underline_marks = true;
  current_face = 0;
}

void window_objects_setup() {
  draw_objects_hook = draw_objects;
}
