// Sunken fields, sliders, gradient slots and bars, group boxes, dotted separators and radio
// buttons.
#include <utility>
#include <vector>

#include "gui/draw/gui_pictures.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_piece.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "os/rounding.h"

timagebuffer* radio_picture_selected = nullptr;
timagebuffer* radio_picture_unselected = nullptr;

void load_radio_pictures() {
  load_stored_picture(radio_picture_selected, stored_gui_pictures, stored_gui_picture_count, "radio_selected");
  load_stored_picture(radio_picture_unselected, stored_gui_pictures, stored_gui_picture_count, "radio_unselected");
}

void free_radio_pictures() {
  free_image_buffer(radio_picture_selected);
  free_image_buffer(radio_picture_unselected);
}

namespace {

void fill_slot(uint8_t (&slot)[256][4], const int32_t c1[3], const int32_t c2[3]) {
  for (int32_t i = 0; i < 256; ++i)
    for (int32_t c = 0; c < 3; ++c)
      slot[i][c] = round_byte(c1[c] + static_cast<long double>(i) * (c2[c] - c1[c]) / 256);
}

}  // namespace

uint8_t gradient_slots[5][256][4] = {};

namespace {

// Runs before main: the default gradients of the title bars and notice boxes, so that painting
// before the first skin shows the classic colours.
const bool default_gradients = [] {
  const int32_t active1[3] = {0, 79, 90}, active2[3] = {0, 146, 161};
  const int32_t inactive1[3] = {70, 70, 70}, inactive2[3] = {127, 127, 127};
  const int32_t help1[3] = {255, 255, 191}, help2[3] = {191, 191, 127};
  fill_slot(gradient_slots[1], active1, active2);
  fill_slot(gradient_slots[2], inactive1, inactive2);
  fill_slot(gradient_slots[3], help1, help2);
  return true;
}();

}  // namespace

void set_gradient(int32_t slot, uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2,
                  uint8_t b2) {
  if (slot < 0 || slot > 4) return;
  const int32_t c1[3] = {r1, g1, b1}, c2[3] = {r2, g2, b2};
  fill_slot(gradient_slots[slot], c1, c2);
}

void draw_gradient_bar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t slot) {
  if (x2 < x1 || y2 < y1 || slot < 0 || slot > 4) return;
  const uint8_t(&g)[256][4] = gradient_slots[slot];
  if (g[0][0] == g[255][0] && g[0][1] == g[255][1] && g[0][2] == g[255][2]) {
    fill_rect_clipped(x1, y1, x2, y2, pack_color(g[0][0], g[0][1], g[0][2]));
    return;
  }
  // Rows are cut to the clip rectangle, so a bar that reaches past the target writes nothing
  // outside it.
  const int32_t cx1 = x1 > clip_x1 ? x1 : clip_x1, cx2 = x2 < clip_x2 ? x2 : clip_x2;
  const int32_t cy1 = y1 > clip_y1 ? y1 : clip_y1, cy2 = y2 < clip_y2 ? y2 : clip_y2;
  if (cx1 > cx2 || cy1 > cy2) return;
  const int32_t n = x2 - x1 + 1;
  std::vector<uint8_t> rgb(static_cast<size_t>(n) * 4);
  for (int32_t j = 0; j < n; ++j) {
    const int32_t e = round_int(static_cast<long double>(j) * 255 / n);
    for (int32_t c = 0; c < 4; ++c) rgb[static_cast<size_t>(j) * 4 + c] = g[e][c];
  }
  const int32_t count = cx2 - cx1 + 1;
  const uint8_t* source = rgb.data() + static_cast<size_t>(cx1 - x1) * 4;
  for (int32_t y = cy1; y <= cy2; ++y) {
    dither_x = cx1;
    dither_y = y;
    rgb_row_to_pixels_dithered(source, 4, count,
                               row_table[y] + static_cast<size_t>(cx1) * screen_bytes_per_pixel);
  }
}

void draw_sunken_field(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x2 < clip_x1 || x1 > clip_x2 || y2 < clip_y1 || y1 > clip_y2) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (edit_box) {
    const int32_t m = button_oversize;
    draw_skin_face(x1 - m, y1 - m, x2 + m, y2 + m, edit_box, no_color_key);
    return;
  }
  const int32_t a1 = bevel_amounts[0];
  if (edit_rounded_corners) {
    hline_clipped(x1 + 1, x2 - 1, y1, desktop_color);
    hline_clipped(x1 + 1, x2 - 1, y2, desktop_color);
    vline_clipped(x1, y1 + 1, y2 - 1, desktop_color);
    vline_clipped(x2, y1 + 1, y2 - 1, desktop_color);
    darken_hline(x1 + 1, x2 - 1, y1, a1);
    darken_vline(x1, y1 + 1, y2 - 1, a1);
    lighten_vline(x2, y1 + 1, y2 - 1, a1);
    lighten_hline(x1 + 1, x2 - 1, y2, a1);
  } else {
    draw_rectangle_clipped(x1, y1, x2, y2, desktop_color);
    darken_hline(x1, x2 - 1, y1, a1);
    darken_vline(x1, y1, y2 - 1, a1);
    lighten_vline(x2, y1, y2, a1);
    lighten_hline(x1, x2, y2, a1);
  }
  if (x1 + 1 <= x2 - 1 && y1 + 1 <= y2 - 1)
    draw_rectangle_clipped(x1 + 1, y1 + 1, x2 - 1, y2 - 1, desktop_color);
  fill_rect_clipped(x1 + 2, y1 + 2, x2 - 2, y2 - 2, edit_background);
}

namespace {

// The knob's offset along a track of the given length: the value's share of the range, in steps
// of a hundredth of the range.
template <typename T>
int32_t knob_offset(T value, T minimum, T maximum, int32_t length) {
  T step = (maximum - minimum) / static_cast<T>(100);
  if (!(step > 0)) step = static_cast<T>(0.001);
  return round_int(static_cast<long double>((value - minimum) / step * static_cast<T>(length) /
                                            static_cast<T>(100)));
}

void draw_horizontal_slider(int32_t x1, int32_t x2, int32_t y, int32_t knob_x) {
  const int32_t a2 = bevel_amounts[1];
  darken_hline(x1 - 1, x2 + 1, y - 1, a2);
  darken_vline(x1 - 1, y - 1, y + 6, a2);
  lighten_hline(x1 - 1, x2 + 1, y + 6, a2);
  lighten_vline(x2 + 1, y - 1, y + 6, a2);
  if (x1 <= x2) draw_rectangle_clipped(x1, y, x2, y + 5, 0);
  draw_raised_panel_shadowed(knob_x - 3, y - 3, knob_x + 3, y + 8);
}

}  // namespace

void draw_slider_h(int32_t x1, int32_t x2, int32_t y, int32_t value, int32_t minimum,
                   int32_t maximum) {
  draw_horizontal_slider(
      x1, x2, y, x1 + knob_offset<double>(value, minimum, maximum, x2 - x1 + 1));
}

void draw_slider_float(int32_t x1, int32_t x2, int32_t y, float value, float minimum,
                       float maximum) {
  draw_horizontal_slider(x1, x2, y, x1 + knob_offset<float>(value, minimum, maximum, x2 - x1 + 1));
}

void draw_slider_v(int32_t x, int32_t y1, int32_t y2, int32_t value, int32_t minimum,
                   int32_t maximum) {
  if (y1 <= y2) draw_rectangle_clipped(x, y1, x + 5, y2, 0);
  const int32_t ky = y1 + knob_offset<double>(value, minimum, maximum, y2 - y1 + 1);
  draw_raised_panel_shadowed(x - 3, ky - 3, x + 8, ky + 3);
}

void draw_group_box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view caption) {
  const int32_t a2 = bevel_amounts[1];
  if (caption.empty()) {
    lighten_frame(x1 + 1, y1 + 5, x2, y2, a2);
    darken_frame(x1, y1 + 4, x2 - 1, y2 - 1, a2);
    return;
  }
  current_face = 0;
  const int32_t w = text_width(caption);
  current_face = 0;
  // The light outline, its top broken for the caption.
  lighten_hline(x1 + 1, x1 + 9, y1 + 5, a2);
  lighten_hline(x1 + w + 21, x2, y1 + 5, a2);
  lighten_hline(x1 + 1, x2, y2, a2);
  lighten_vline(x1 + 1, y1 + 5, y2, a2);
  lighten_vline(x2, y1 + 5, y2, a2);
  // The dark outline one pixel up and left.
  darken_hline(x1, x1 + 8, y1 + 4, a2);
  darken_hline(x1 + w + 20, x2 - 1, y1 + 4, a2);
  darken_hline(x1, x2 - 1, y2 - 1, a2);
  darken_vline(x1, y1 + 4, y2 - 1, a2);
  darken_vline(x2 - 1, y1 + 4, y2 - 1, a2);
  draw_text(x1 + 15, y1, caption, window_text_color);
}

void draw_dotted_separator(int32_t x1, int32_t x2, int32_t y) {
  const int32_t grey = pack_color(160, 160, 160);
  for (int32_t x = x1; x <= x2; x += 3) put_pixel_clipped(x, y + 1, grey);
}

void draw_radio_button(int32_t x, int32_t y, std::string_view text, bool selected, uint16_t flags) {
  const bool on = selected && !(flags & 0x8000);
  if (radio_on && radio_off) {
    // The skin's pieces are named the other way round. Cut like the pictures of the other branch:
    // a window made smaller than its objects, or one at the target's edge, has radios partly or
    // wholly outside its client area, its back buffer and the screen.
    put_image_clipped(x - 1, y - 1, on ? radio_off : radio_on);
  } else {
    // A skin with one radio piece only is drawn as a skin with neither.
    const timagebuffer* picture = on ? radio_picture_selected : radio_picture_unselected;
    if (picture) put_image_keyed_clipped(x, y, picture, picture_key_color);
  }
  if (text.empty()) return;
  current_face = (flags & 0x1) ? 1 : 0;
  draw_text_clipped(x + 15, y + 1, text, (flags & 0x8000) ? menu_text_disabled : window_text_color);
  current_face = 0;
}
