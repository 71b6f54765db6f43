// Painting a menu window: the background (menu texture with a raised bevel, or a sunken list
// field), then every item inside the clip band: highlight bar, separators with their headings,
// greyed texts, submenu arrows, icons, owner-drawn items, shortcuts and the check and radio marks.
// Each paint stores the items' rectangles, which the hit tests then follow.
#include "gui/controls/object_hooks.h"
#include "gui/controls/object_painter.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_piece.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/bitmap.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/window_table.h"

namespace {

// Paints the menu attached to callback_window from top to bottom, with one running y that starts
// above the window when the menu is scrolled. draw_menu lays the background, narrows the clip to
// the inside of the frame and walks the items, handing separators, arrows and marks to the
// helpers. What it stores in each item's rect is what hover_menu and menu_mouse_area test against,
// so a menu must be painted before it can be hit. The face is a shared global that is set per item
// and put back to 0 at the end.
void paint_background(const tmenurecord& m, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!(m.run_flags & mf_panel)) {
    draw_sunken_field(x1, y1, x2, y2);
    if (!edit_box) {
      const int32_t black = pack_color(0, 0, 0);
      hline_clipped(x1 + 1, x2 - 1, y1 + 1, black);
      hline_clipped(x1 + 1, x2 - 1, y2 - 1, black);
      vline_clipped(x1 + 1, y1 + 1, y2 - 1, black);
      vline_clipped(x2 - 1, y1 + 1, y2 - 1, black);
    }
    return;
  }
  if (menu_texture) {
    tile_image(x1, y1, x2, y2, menu_texture);
  } else {
    fill_rect_clipped(x1, y1, x2, y2, menu_color);
  }
  // Three nested frames, each one pixel further in, light at the top and left and dark at the
  // bottom and right.
  for (int32_t k = 0; k < 3; ++k) {
    lighten_hline(x1 + k, x2 - k, y1 + k, menu_lighten[k]);
    lighten_vline(x1 + k, y1 + k, y2 - k, menu_lighten[k]);
    darken_hline(x1 + k, x2 - k, y2 - k, menu_darken[k]);
    darken_vline(x2 - k, y1 + k, y2 - k, menu_darken[k]);
  }
}

void paint_separator(const tmenurecord& m, const tmenuitemrecord& item, int32_t x1, int32_t x2,
                     int32_t caption_x, int32_t y) {
  const bool panel = (m.run_flags & mf_panel) != 0;
  const int32_t shade = bevel_amounts[1];
  const int32_t grey = pack_color(128, 128, 128);
  auto line = [&](int32_t a, int32_t b) {
    // A heading wide enough to reach the edge leaves no room for a line, and the piece is dropped.
    if (a > b) return;
    if (panel) {
      darken_hline(a, b, y + 5, shade);
      lighten_hline(a, b, y + 6, shade);
    } else {
      hline_clipped(a, b, y + 6, grey);
    }
  };
  if (item.caption.size() == 0) {
    line(x1, x2);
    return;
  }
  const int32_t width = text_width(item.caption.view());
  // The white copy, one pixel lower and to the right, goes first so that the grey text lies over
  // it and looks engraved.
  draw_text_clipped(caption_x + 1, y + 1, item.caption.view(), color_white);
  // The line breaks around the heading: with caption_x 110 and a width of 40, the left piece ends
  // at 105 and the right one starts at 154.
  line(x1, caption_x - 5);
  line(caption_x + width + 4, x2);
  draw_text_clipped(caption_x, y, item.caption.view(), grey);
}

// Columns of 5, 3 and 1 pixels form a triangle pointing right.
void paint_arrow(int32_t x2, int32_t y, int32_t color) {
  vline_clipped(x2 - 7, y + 3, y + 7, color);
  vline_clipped(x2 - 6, y + 4, y + 6, color);
  put_pixel_clipped(x2 - 5, y + 5, color);
}

void paint_mark(const tmenuitemrecord& item, int32_t x1, int32_t y) {
  const bool on = item.state != 0;
  if (item.flags & mi_check) {
    // Skin pieces are used only as a pair; with one missing, both states fall back to the built-in
    // pictures.
    if (checkbox_on && checkbox_off) {
      put_image_clipped(x1 + 5, y - 1, on ? checkbox_on : checkbox_off);
    } else {
      const timagebuffer* p = on ? checkbox_picture_checked : checkbox_picture_unchecked;
      if (p) put_image_keyed_clipped(x1 + 5, y, p, picture_key_color);
    }
  } else if (item.flags & mi_radio) {
    if (radio_on && radio_off) {
      // The skin names its radio pieces the other way round, as the radio-button control does.
      put_image_clipped(x1 + 5, y - 1, on ? radio_off : radio_on);
    } else {
      // A skin with only one radio piece is drawn as a skin with neither.
      const timagebuffer* p = on ? radio_picture_selected : radio_picture_unselected;
      if (p) put_image_keyed_clipped(x1 + 5, y, p, picture_key_color);
    }
  }
}

}  // namespace

void draw_menu(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t window = callback_window;
  if (!window_in_use(window) || !window_table[window].menu) return;
  tmenurecord& m = *window_table[window].menu;
  paint_background(m, x1, y1, x2, y2);
  push_clip(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
  // Read after push_clip, so the band is the clip now in force.
  const int32_t band_top = clip_y1, band_bottom = clip_y2;
  const int32_t caption_x = m.has_marks ? x1 + 21 : x1 + 10;
  const int32_t white = color_white;
  int32_t y = y1 + 5 - m.scroll;
  for (int32_t n = 1; n <= m.count; ++n) {
    tmenuitemrecord& item = m.items[n - 1];
    const bool separator = (item.flags & mi_separator) != 0;
    // size_menu counts 15 for a separator whatever its height says; the same value here keeps the
    // rows in step with the window's size.
    if (separator) item.height = 15;
    const int32_t h = item.height;
    // Stored before the visibility test, so rows scrolled out of sight get current rectangles too.
    // Unscrolled rows of height 15 cover 3 to 17, then 18 to 32: they touch without overlapping.
    item.rect[0] = 2;
    item.rect[1] = y - y1 - 2;
    item.rect[2] = x2 - x1 - 2;
    item.rect[3] = y - y1 + h - 3;
    // Compares the row's full bar, y - 3 to y + h - 2, with the band; a skipped row must still
    // advance y.
    if (y + h - 2 < band_top || y - 3 > band_bottom) {
      y += h;
      continue;
    }
    current_face = item.face;
    int32_t color = text_color;
    const bool greyed = (item.flags & mi_greyed) != 0;
    // hover_menu also marks separators and greyed items as hovered, so they are excluded from the
    // bar here.
    if (n == m.hovered && !separator && !greyed) {
      if (menu_over) {
        draw_skin_face(x1 + 2, y - 3, x2 - 2, y + h - 2, menu_over, menu_over_key);
      } else {
        const tskinrgb& c = window_titlebar_color1;
        fill_rect_clipped(x1 + 2, y - 3, x2 - 2, y + h - 2,
                          pack_color(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                     static_cast<uint8_t>(c.b)));
      }
      color = white;
    }
    if (separator) {
      paint_separator(m, item, x1, x2, caption_x, y);
      y += h;
      continue;
    }
    if (greyed) color = pack_color(128, 128, 128);
    if (item.submenu) paint_arrow(x2, y, color);
    if ((item.flags & mi_icon) && item.icon) {
      // The icon starts 15 pixels left of the caption, so a picture that wide or wider is drawn
      // through draw_bitmap_half.
      if (bitmap_width(item.icon) < 15) {
        draw_bitmap(caption_x - 15, y - 1, item.icon);
      } else {
        draw_bitmap_half(caption_x - 15, y - 1, item.icon);
      }
    }
    // An owner painter replaces only the caption and gets the highlight bar's rectangle; icon,
    // shortcut and mark are still drawn here. Items with a submenu keep their text caption.
    if (m.paint && !item.submenu) {
      m.paint(&m, n, x1 + 2, y - 3, x2 - 2, y + h - 2);
    } else {
      if (item.flags & mi_bold) current_face = 1;
      const string255 text = m.hot_letters ? hot_caption(&m, n) : string255(item.caption.view());
      draw_text_clipped(caption_x, y, text.view(), color);
    }
    if (item.shortcut.size() > 0) {
      // Chosen again because the owner painter may have left another face set.
      current_face = (item.flags & mi_bold) ? 1 : item.face;
      draw_text_right(x2 - 6, y, item.shortcut.view(), color);
    }
    paint_mark(item, x1, y);
    y += h;
  }
  pop_clip();
  current_face = 0;
}
