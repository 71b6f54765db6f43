// The info bar's painters: the bar with its separators, the maximised window's buttons and the
// pointer readout; and the file buttons.
#include <algorithm>

#include "app/config/settings_render.h"
#include "app/resources/units.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_piece.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/input_state.h"
#include "os/rounding.h"
#include "os/text_numbers.h"
#include "panels/tools/infobar.h"
#include "panels/tools/panel_pictures.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/infobar.h"

// Paints the bar from its right edge inwards. infobar_paint lays the background and separators,
// then chooses the column places by whether the active window is maximised, and fits the readout,
// pressure bar, pixel text and swatch into them. The readout text is made first, as its width
// decides whether the colour icon is drawn and where the text is clipped. The file buttons have a
// painter of their own that looks at the live mouse state. A pressure maximum of 0 keeps the
// pressure bar off.
int32_t pen_pressure_max = 0;

namespace {

constexpr int32_t small_face = 6;

// The swatch's channel over the checkerboard's value b with transparency t.
int32_t swatch_channel(int32_t b, int32_t c, int32_t t) {
  // Transparency 0 gives c and 255 gives b. For b 255, c 0 and t 128 the step is 127 * -255 / 255
  // = -127, so the result is 128.
  return b + round_int(static_cast<long double>(255 - t) * (c - b) / 255);
}

void draw_swatch(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t t = std::clamp(infobar_transparency, 0, 255);
  for (int32_t y = y1; y <= y2; ++y)
    for (int32_t x = x1; x <= x2; ++x) {
      // Squares of 4 by 4 pixels, alternating between grey 192 and white.
      const int32_t b = (x / 4 + y / 4) % 2 == 0 ? 192 : 255;
      put_pixel_clipped(x, y,
                        pack_color(static_cast<uint8_t>(swatch_channel(b, infobar_swatch[0], t)),
                                   static_cast<uint8_t>(swatch_channel(b, infobar_swatch[1], t)),
                                   static_cast<uint8_t>(swatch_channel(b, infobar_swatch[2], t))));
    }
}

void draw_window_buttons(int32_t x2, int32_t y1, int32_t y2) {
  const int32_t black = pack_color(0, 0, 0);
  // Three faces 12 pixels wide with one pixel between them. infobar_window_buttons tracks the
  // presses with numbers of its own, so a move here needs the same move there.
  for (int32_t left : {x2 - 41, x2 - 28, x2 - 15}) draw_raised_panel(left, y1 + 5, left + 11, y2 - 6);
  hline_clipped(x2 - 38, x2 - 33, y2 - 9, black);
  const tpixelrect outlines[] = {{x2 - 25, y1 + 8, x2 - 22, y2 - 11}, {x2 - 23, y1 + 10, x2 - 20, y2 - 9}};
  for (const tpixelrect& r : outlines) {
    hline_clipped(r.x1, r.x2, r.y1, black);
    hline_clipped(r.x1, r.x2, r.y2, black);
    vline_clipped(r.x1, r.y1, r.y2, black);
    vline_clipped(r.x2, r.y1, r.y2, black);
  }
  // The cross is two strokes over 6 columns, run in opposite directions. With y2 - y1 = 22 the row
  // goes from y1 + 8 to y1 + 13, one per step. The lower limit of 1 keeps the division below
  // valid.
  const int32_t steps = std::max(x2 - 7 - (x2 - 12), 1);
  for (int32_t i = 0; i <= steps; ++i) {
    const int32_t y = y1 + 8 + (y2 - 9 - (y1 + 8)) * i / steps;
    put_pixel_clipped(x2 - 12 + i, y, black);
    put_pixel_clipped(x2 - 7 - i, y, black);
  }
}

}  // namespace

// Asked by both the painter and the click handler, so the buttons react just when they are shown.
bool infobar_window_maximized() { return active_window && window_is_maximized(active_window); }

std::string infobar_readout_text() {
  // A set text replaces the whole readout, position and size included.
  if (infobar_show_text) return std::string(infobar_text.view());
  const timagerecord* image = image_record(current_image);
  // Without an image there is no resolution to convert with, so pixels are used. The lambda below
  // relies on this: it reads image only when pixels is false.
  const bool pixels = ruler_units == 1 || !image;
  std::string unit = "px";
  if (!pixels) {
    shortstr<2> sign;
    float factor = 0;
    if (unit_info(ruler_units, sign, factor)) unit = std::string(sign.view());
  }
  auto pair = [&](int32_t a, int32_t b, const char* between) {
    if (pixels) return std::to_string(a) + between + std::to_string(b);
    float ua = 0, ub = 0;
    pixels_to_units(ruler_units, a, b, image->horizontal_resolution, image->vertical_resolution, ua, ub);
    return std::string(float_to_text1(ua).view()) + between + std::string(float_to_text1(ub).view());
  };
  std::string text;
  if (infobar_show_position) text = pair(infobar_pointer_x, infobar_pointer_y, ",");
  // The unit is written once, at the end: position 120,45 with a size of 30 by 20 gives "120,45
  // 30x20 px", and the position alone "120,45 px".
  if (infobar_show_rect) {
    if (!text.empty()) text += "  ";
    text += pair(infobar_rect_width, infobar_rect_height, "x") + " " + unit;
  } else if (!text.empty()) {
    text += " " + unit;
  }
  return text;
}

void infobar_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (window_texture) tile_image(x1, y1, x2, y2, window_texture);
  else fill_rect_clipped(x1, y1, x2, y2, desktop_color);
  darken_hline(x1, x2, y2 - 1, 45);
  hline_clipped(x1, x2, y2, pack_color(0, 0, 0));
  // Each groove is a darkened line with a lightened one to its right; the pair at 90 divides the
  // file buttons from the tool pages.
  for (int32_t x : {x1 + 2, x1 + 5}) darken_vline(x, y1 + 2, y2 - 4, bevel_amounts[1]);
  for (int32_t x : {x1 + 3, x1 + 6}) lighten_vline(x, y1 + 2, y2 - 4, bevel_amounts[1]);
  darken_vline(x1 + 90, y1, y2 - 1, bevel_amounts[1]);
  lighten_vline(x1 + 91, y1, y2 - 1, bevel_amounts[1]);
  darken_vline(x2 - 245, y1, y2 - 1, bevel_amounts[1]);
  lighten_vline(x2 - 244, y1, y2 - 1, bevel_amounts[1]);

  // p is where the position part starts. c and r, the colour text and the right end, move left by
  // 40 and 45 for a maximised window to make room for its buttons.
  const int32_t p = x2 - 221;
  int32_t c = x2 - 95, r = x2;
  if (infobar_window_maximized()) {
    draw_window_buttons(x2, y1, y2);
    c = x2 - 135;
    r = x2 - 45;
  }
  // Set before the text is measured, so the width matches what is drawn; face 0 is put back at the
  // end.
  current_face = small_face;
  const std::string text = infobar_readout_text();
  // A position with a dragged size may need more room than there is before the colour icon; while
  // no colour is read out the icon marks nothing, and the text takes its column instead of being
  // written over it.
  const int32_t icon_x = c - 18;
  // The text starts at x2 - 219 and the icon at x2 - 113, so a text wider than 104 pixels reaches
  // it. For a maximised window the icon is 40 further left and the limit is 64.
  const bool text_reaches_icon = !text.empty() && p + 2 + text_width(text) > icon_x - 2;
  const bool colour_icon = !infobar_show_text && (infobar_show_pixel || !text_reaches_icon);
  draw_panel_picture(p - 18, y1 + 3, panel_picture("position"));
  if (colour_icon) draw_panel_picture(icon_x, y1 + 3, panel_picture("color"));
  darken_hline(r - 20, r - 4, y1 + 2, bevel_amounts[1]);
  darken_vline(r - 20, y1 + 2, y2 - 4, bevel_amounts[1]);
  lighten_hline(r - 20, r - 3, y2 - 3, bevel_amounts[1]);
  lighten_vline(r - 3, y1 + 2, y2 - 4, bevel_amounts[1]);

  // No pressure bar without a tablet maximum; the bar's 50 pixels fill in proportion.
  if (pen_pressure > 0 && pen_pressure_max > 0) {
    darken_hline(p + 2, p + 51, y1 + 18, bevel_amounts[2]);
    // Pressure 512 of 1024 gives n = 25, which fills p + 2 to p + 26. The clamp holds a pressure
    // above the maximum at 50.
    const int32_t n = std::clamp(round_int(static_cast<long double>(pen_pressure) / pen_pressure_max * 50), 0, 50);
    // With n at 0 the line would end before its start.
    if (n > 0) darken_hline(p + 2, p + 1 + n, y1 + 18, bevel_amounts[0]);
  }
  if (!text.empty()) {
    // Never into the icon that stays, nor into the swatch's frame.
    push_clip(p + 2, y1, (colour_icon ? icon_x : r - 20) - 2, y2);
    draw_text_clipped(p + 2, y1 + 6, text, text_color);
    // Needed before the pixel text and swatch, which lie outside this clip.
    pop_clip();
  }
  if (infobar_show_pixel) {
    draw_text_clipped(c + 2, y1 + 6, infobar_pixel_text.view(), text_color);
    // One pixel inside the frame drawn above, on all four sides.
    draw_swatch(r - 19, y1 + 3, r - 4, y2 - 4);
  }
  current_face = 0;
}

void infobar_paint_filebuttons(int32_t x1, int32_t y1, int32_t, int32_t) {
  const char* const icons[] = {"file_new", "file_open", "file_save", "file_browse"};
  // The painted area starts 3 rows below the window's top, so y1 - 3 stands in when the window is
  // not in use.
  const int32_t top = window_in_use(infobar_window) ? window_table[infobar_window].y1 : y1 - 3;
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t x = x1 + 20 * i;
    // Follows the pointer while the button is held: the icon moves one pixel right and down over
    // its 16 by 16 square and returns when the pointer leaves it and the bar is painted again.
    const bool pressed = mouse_left && mouse_x >= x && mouse_x <= x + 15 && mouse_y >= top + 3 && mouse_y <= top + 18;
    draw_panel_picture(x + (pressed ? 1 : 0), y1 + (pressed ? 1 : 0), panel_picture(icons[i]));
  }
}
