// The custom colour picker run for a caller (pick_custom_color) and the eyedropper over the image
// windows (pick_color_from_image), which the GUI library's colour buttons reach through hooks.
#include <SDL.h>

#include "app/config/active_colors.h"
#include "app/config/pixel_convert.h"
#include "app/config/settings_panels.h"
#include "gui/controls/object_hooks.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/interaction/dispatch.h"
#include "gui/windows/mouse.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "panels/colors/color_picker.h"
#include "panels/colors/colors_window.h"
#include "render/canvas/infobar.h"
#include "render/canvas/view_coords.h"

namespace {

constexpr int32_t dropper_cursor = 15, dropper_arrow_cursor = 1;

int32_t packed(int32_t r, int32_t g, int32_t b) { return (r & 255) << 16 | (g & 255) << 8 | (b & 255); }

// The image shown by the window under the screen point, when the point lies right of and below
// the start of its view; 0 otherwise.
int32_t image_under(int32_t x, int32_t y) {
  const int32_t window = window_at(x, y);
  if (!window_in_use(window)) return 0;
  const twinrecord& w = window_table[window];
  if (w.doc_kind == 0 || !image_record(w.image)) return 0;
  return x >= w.x1 + w.view_x1 && y >= w.y1 + w.view_y1 ? w.image : 0;
}

// The pass of the picker's modal loop: bubble help, hover, and a click inside the picker handled
// as if it were the active window. Esc cancels the picker as its Cancel button does, also when it
// ends the edit of one of its fields; other keys are read and dropped.
void modal_pass() {
  processmessages();
  if (slow_tick) {
    slow_tick = 0;
    call_hook(check_bubble_help_hook);
    return;
  }
  call_hook(track_hover_hook, -1);
  bool escape = false;
  if (take_click(1) && point_in_window(colorpicker_window, mouse_x, mouse_y)) {
    const int32_t previous = active_window;
    active_window = colorpicker_window;
    click_window(colorpicker_window);
    active_window = window_in_use(previous) ? previous : 0;
    escape = edit_escape_key.symbol != 0;
  }
  while (key_pending())
    if (read_key() == SDLK_ESCAPE) escape = true;
  if (escape && window_in_use(colorpicker_window)) close_window_by_key(colorpicker_window);
}

}  // namespace

int32_t image_color_at(int32_t image, int32_t x, int32_t y, int32_t given) {
  const timagerecord* r = image_record(image);
  if (!r || x < 0 || y < 0 || x >= r->width || y >= r->height || r->bytes_per_pixel <= 0 || r->bytes_per_pixel > 16)
    return given;
  uint8_t pixel[16] = {};
  const int64_t offset = (int64_t(y) * r->width + x) * r->bytes_per_pixel;
  if (!image_composite_read(image, offset, pixel, r->bytes_per_pixel)) return given;
  tcolorvalue rgb{};
  if (!convert_stored_pixel(r->color_model, r->bytes_per_channel, pixel, color_model_rgb, 1, rgb)) return given;
  return packed(rgb.bytes[0], rgb.bytes[1], rgb.bytes[2]);
}

int32_t pick_custom_color(uint8_t red, uint8_t green, uint8_t blue) {
  const tactivecolor kept_foreground = foreground_color;
  const tcolorcomponents kept_sliders = color_components;
  set_active_color_rgb(1, red, green, blue);
  const int32_t kept_x = color_picker_window_placement.x1, kept_y = color_picker_window_placement.y1;
  color_picker_window_placement.x1 = mouse_x - 200;
  color_picker_window_placement.y1 = mouse_y - 178;
  picker_modal = -1;
  opencolorpicker(0, 0);
  forget_unseen_clicks();
  while (window_in_use(colorpicker_window) && !quit_requested) modal_pass();
  // A quit request ends the run as OK does: the window goes and the colour shown is the answer.
  if (window_in_use(colorpicker_window)) picker_apply();
  colorpicker_window = window_in_use(colorpicker_window) ? colorpicker_window : 0;
  picker_modal = 0;
  const int32_t result = packed(picker_red, picker_green, picker_blue);
  foreground_color = kept_foreground;
  color_components = kept_sliders;
  color_picker_window_placement.x1 = kept_x;
  color_picker_window_placement.y1 = kept_y;
  redraw_colors_window();
  return result;
}

int32_t pick_color_from_image(uint8_t red, uint8_t green, uint8_t blue) {
  const int32_t given = packed(red, green, blue);
  int32_t result = given;
  set_cursor(dropper_cursor);
  forget_unseen_clicks();
  bool done = false;
  while (!done && !quit_requested) {
    processmessages();
    int32_t mx = 0, my = 0;
    get_mouse_xy(mx, my);
    const int32_t image = image_under(mx, my);
    if (image) {
      infobar_showpixel(image, mx, my);
      int32_t ix = 0, iy = 0;
      screen_to_image(image, mx, my, ix, iy);
      result = image_color_at(image, ix, iy, given);
    } else {
      result = given;
      if (infobar_show_position) infobar_clear();
    }
    if (take_click(1) && image) done = true;
    if (take_click(3)) done = true;
    while (key_pending())
      if (read_key() == SDLK_ESCAPE) done = true;
  }
  set_cursor(dropper_arrow_cursor);
  return result;
}
