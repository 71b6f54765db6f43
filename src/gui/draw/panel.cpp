// Panels, bevels, push buttons and their drop shadows.
#include "gui/draw/panel.h"

#include "gui/draw/lines.h"
#include "gui/draw/skin_piece.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"

namespace {

// How a panel grows by "Button_OverSize" m: raised and hovered panels only when m is above 0,
// the pressed panel whenever m is not 0 (a negative value shrinks it).
enum tgrowrule { grow_when_positive, grow_when_nonzero };

struct tpanelkind {
  timagebuffer** wide;   // the skin face for boxes at least 21 pixels wide
  int32_t* wide_key;
  timagebuffer** narrow; // the skin face for narrower boxes
  tgrowrule grow;
  int32_t first_line;    // bevel amounts used: first_line .. 2
  bool sunken;
};

const tpanelkind raised_kind = {&button_normal, &button_normal_key, &button_small_normal,
                                grow_when_positive, 0, false};
const tpanelkind hover_kind = {&button_over, &button_over_key, &button_small_over,
                               grow_when_positive, 1, false};
const tpanelkind sunken_kind = {&button_clicked, &button_clicked_key, &button_small_clicked,
                                grow_when_nonzero, 0, true};

void grow_box(const tpanelkind& kind, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  const int32_t m = button_oversize;
  if (kind.grow == grow_when_positive ? m > 0 : m != 0) {
    x1 -= m;
    y1 -= m;
    x2 += m;
    y2 += m;
  }
}

bool uses_wide_face(const tpanelkind& kind, int32_t x1, int32_t x2) {
  return *kind.wide != nullptr && x2 - x1 >= 20;
}

// The bevel lines: raised lightens the top and left and darkens the right and bottom by the
// button amounts; sunken darkens the top and left by the lighten amounts and lightens the right
// and bottom by the darken amounts. Rows and columns are drawn in the order top, left, right,
// bottom, so corners take both.
void draw_bevel_lines(const tpanelkind& kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t sign = kind.sunken ? -1 : 1;
  for (int32_t i = kind.first_line, n = 0; i < 3; ++i, ++n)
    lighten_hline(x1, x2, y1 + n, sign * button_lighten[i]);
  for (int32_t i = kind.first_line, n = 0; i < 3; ++i, ++n)
    lighten_vline(x1 + n, y1, y2, sign * button_lighten[i]);
  for (int32_t i = kind.first_line, n = 0; i < 3; ++i, ++n)
    lighten_vline(x2 - n, y1, y2, -sign * button_darken[i]);
  for (int32_t i = kind.first_line, n = 0; i < 3; ++i, ++n)
    lighten_hline(x1, x2, y2 - n, -sign * button_darken[i]);
}

void draw_panel(const tpanelkind& kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  grow_box(kind, x1, y1, x2, y2);
  if (uses_wide_face(kind, x1, x2)) {
    draw_skin_face(x1, y1, x2, y2, *kind.wide, *kind.wide_key);
    return;
  }
  if (*kind.narrow) {
    draw_skin_face_small(x1, y1, x2, y2, *kind.narrow);
    return;
  }
  if (button_texture) tile_image(x1, y1, x2, y2, button_texture);
  else fill_rect_clipped(x1, y1, x2, y2, button_color);
  lighten_rect(x1, y1, x2, y2, button_highlight);
  draw_bevel_lines(kind, x1, y1, x2, y2);
}

void draw_drop_shadow(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  darken_hline(x1 + 2, x2, y2 + 1, button_shadow);
  darken_hline(x1 + 3, x2 + 1, y2 + 2, button_shadow_third);
  darken_vline(x2 + 1, y1 + 2, y2 + 1, button_shadow);
  darken_vline(x2 + 2, y1 + 3, y2 + 1, button_shadow_third);
}

// A panel with its shadow, which a skin face brings along itself.
void draw_panel_shadowed(const tpanelkind& kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_panel(kind, x1, y1, x2, y2);
  int32_t gx1 = x1, gy1 = y1, gx2 = x2, gy2 = y2;
  grow_box(kind, gx1, gy1, gx2, gy2);
  if (!uses_wide_face(kind, gx1, gx2)) draw_drop_shadow(x1, y1, x2, y2);
}

}  // namespace

void draw_raised_panel(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_panel(raised_kind, x1, y1, x2, y2);
}
void draw_hover_panel(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_panel(hover_kind, x1, y1, x2, y2);
}
void draw_sunken_panel(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_panel(sunken_kind, x1, y1, x2, y2);
}
void draw_raised_bevel(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_bevel_lines(raised_kind, x1, y1, x2, y2);
}
void draw_thin_raised_bevel(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_bevel_lines(hover_kind, x1, y1, x2, y2);
}
void draw_raised_panel_shadowed(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_panel_shadowed(raised_kind, x1, y1, x2, y2);
}
void draw_hover_panel_shadowed(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_panel_shadowed(hover_kind, x1, y1, x2, y2);
}
void draw_raised_bevel_shadowed(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_raised_bevel(x1, y1, x2, y2);
  draw_drop_shadow(x1, y1, x2, y2);
}
void draw_thin_raised_bevel_shadowed(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_thin_raised_bevel(x1, y1, x2, y2);
  draw_drop_shadow(x1, y1, x2, y2);
}

void draw_sunken_bevel(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  for (int32_t i = 0; i < 3; ++i)
    if (x1 + i <= x2 - i && y1 + i <= y2 - i)
      draw_rectangle_clipped(x1 + i, y1 + i, x2 - i, y2 - i, button_color);
  for (int32_t i = 0; i < 3; ++i) darken_hline(x1, x2, y1 + i, button_darken[i]);
  for (int32_t i = 0; i < 3; ++i) darken_vline(x1 + i, y1, y2, button_darken[i]);
  for (int32_t i = 0; i < 3; ++i) lighten_vline(x2 - i, y1, y2, button_lighten[i]);
  for (int32_t i = 0; i < 3; ++i) lighten_hline(x1, x2, y2 - i, button_lighten[i]);
}

void draw_push_button(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view caption,
                      int32_t color, uint16_t flags) {
  using tface = void (*)(int32_t, int32_t, int32_t, int32_t);
  // [hovered][bevel only][flat]
  static const tface faces[2][2][2] = {
      {{draw_raised_panel_shadowed, draw_raised_panel},
       {draw_raised_bevel_shadowed, draw_raised_bevel}},
      {{draw_hover_panel_shadowed, draw_hover_panel},
       {draw_thin_raised_bevel_shadowed, draw_thin_raised_bevel}}};
  if (flags & pb_pressed)
    draw_sunken_panel(x1, y1, x2, y2);
  else
    faces[(flags & pb_hover) ? 1 : 0][(flags & pb_bevel) ? 1 : 0][(flags & pb_flat) ? 1 : 0](
        x1, y1, x2, y2);

  current_face = (flags & pb_bold) ? 1 : 0;
  if (flags & pb_small) current_face = 6;
  push_clip(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
  draw_text_centered(x1 + (x2 - x1 + 1) / 2, y1 + (y2 - y1 + 1) / 2 - 5, caption,
                     (flags & pb_greyed) ? pack_color(128, 128, 128) : color);
  pop_clip();
}
