// The quick HSV field: painted straight onto the screen over whatever lies beneath, read back at the
// clicked pixel, and taken away by repainting the desktop there.
#include "gui/controls/hsv_picker.h"

#include "gui/draw/panel.h"
#include "gui/draw/skin_piece.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/windows/desktop.h"
#include "gui/windows/mouse.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"

// Runs a modal colour choice: pick_hsv_color paints the box, pumps events until a click or a quit
// request, and then repaints the area. The screen itself holds the result, since the clicked pixel
// is unpacked into the targets, so the store has to come before the repaint. Callers set the
// targets and the conversion hook beforehand.
int32_t* hsv_picker_target[3] = {nullptr, nullptr, nullptr};
void (*hsv_to_rgb_hook)(int32_t h, int32_t s, int32_t v, int32_t& r, int32_t& g, int32_t& b) = nullptr;

namespace {

// The field plus a border on both sides: 128 + 2 * 4 = 136.
constexpr int32_t box_size = 136;
constexpr int32_t field_size = 128;
constexpr int32_t border = 4;
constexpr int32_t inner_line = 48;

void paint_box(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (window_texture) tile_image(x1, y1, x2, y2, window_texture);
  else fill_rect(x1, y1, x2, y2, desktop_color);
  draw_raised_bevel(x1, y1, x2, y2);
  // The inner lines lie at offset 3 from each edge, just outside the field, which covers offsets 4
  // to 131.
  darken_hline(x1 + 3, x2 - 3, y1 + 3, inner_line);
  darken_vline(x1 + 3, y1 + 4, y2 - 3, inner_line);
  lighten_hline(x1 + 4, x2 - 3, y2 - 3, inner_line);
  lighten_vline(x2 - 3, y1 + 4, y2 - 4, inner_line);
  const bool dithered = realtime_dithering != 0;
  for (int32_t row = 0; row < field_size; ++row) {
    for (int32_t column = 0; column < field_size; ++column) {
      int32_t r, g, b;
      hsv_field_color(column, row, r, g, b);
      const int32_t x = x1 + border + column, y = y1 + border + row;
      int32_t pixel;
      if (dithered) {
        // The dithering packer takes no coordinates, so its position is set before each call.
        dither_x = x;
        dither_y = y;
        pixel = pack_color_dithered(static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                    static_cast<uint8_t>(b));
      } else {
        pixel = pack_color(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
      }
      put_pixel_clipped(x, y, pixel);
    }
  }
}

// Stores the colour as the screen holds it, after packing and any dithering; null targets are
// skipped.
void store_pixel_under_mouse() {
  int32_t rgb[3] = {0, 0, 0};
  unpack_color(get_pixel(mouse_x, mouse_y), rgb[0], rgb[1], rgb[2]);
  for (int32_t i = 0; i < 3; ++i)
    if (hsv_picker_target[i]) *hsv_picker_target[i] = rgb[i];
}

}  // namespace

void hsv_field_color(int32_t column, int32_t row, int32_t& r, int32_t& g, int32_t& b) {
  const int32_t hue = 2 * column;
  // The upper half raises saturation at full value, the lower half darkens at full saturation: row
  // 63 gives 252 and 255, row 64 gives 255 and 255, row 127 gives 255 and 3.
  const int32_t saturation = row < 64 ? 4 * row : 255;
  const int32_t value = row < 64 ? 255 : 511 - 4 * row;
  r = g = b = 0;
  call_hook(hsv_to_rgb_hook, hue, saturation, value, r, g, b);
}

void pick_hsv_color() {
  int32_t x1 = mouse_x - 30, y1 = mouse_y - 30;
  int32_t x2 = x1 + box_size - 1, y2 = y1 + box_size - 1;
  keep_on_desktop(x1, y1, x2, y2);
  push_clip(x1, y1, x2, y2);
  paint_box(x1, y1, x2, y2);
  pop_clip();
  update_rect(x1, y1, x2, y2);

  forget_unseen_clicks();
  bool clicked = false;
  // Keys typed meanwhile wait for the loop that reads keys next.
  while (!(clicked = take_click(1)) && !quit_requested) processmessages_for_pointer();
  // Both bounds are inclusive, leaving 128 pixels each way; a click elsewhere, or quitting, leaves
  // the targets unchanged.
  if (clicked && mouse_x >= x1 + border && mouse_x <= x2 - border && mouse_y >= y1 + border &&
      mouse_y <= y2 - border)
    store_pixel_under_mouse();
  // The press is the picker's: the chooser underneath must not take it as a click of its own.
  wait_button_up(1);
  redraw_desktop_area(x1, y1, x2, y2);
}
