// The Tools window's buttons: the colour swap and reset, the edit target, the web toggles and the
// logo; and the zoom commands the info bar and the navigator share.
#include <utility>

#include "app/config/active_colors.h"
#include "app/config/settings_render.h"
#include "gui/controls/object_stream.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/windows/desktop.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/cursors.h"
#include "os/hooks.h"
#include "panels/tools/tools_window.h"
#include "render/canvas/image_window_edittarget.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/view_coords.h"
#include "render/canvas/view_zoom.h"

namespace {

// Carries out the clicks on the palette's buttons and the zoom commands shared with other panels.
// The colour commands change the active colours, redraw both windows that show them through
// redraw_color_panels, and then wait for the button to come up. The zoom commands differ just in
// the small function they pass to zoom_about_centre, which turns the current zoom code into the
// new one.
void redraw_color_panels() {
  if (window_in_use(colors_window)) redraw_window(colors_window);
  if (window_in_use(tools_window)) redraw_window(tools_window);
}

// Zooms the current image about the centre of its window's view to the code the step gives.
template <class F>
void zoom_about_centre(F code_of) {
  const timagerecord* image = image_record(current_image);
  if (!image || !window_in_use(image->window)) return;
  const twinrecord& w = window_table[image->window];
  // The view's edges are inclusive and relative to the window, hence the + 1: a view from 10 to
  // 109 is 100 wide and puts the centre at w.x1 + 60.
  const int32_t sx = w.x1 + w.view_x1 + (w.view_x2 - w.view_x1 + 1) / 2;
  const int32_t sy = w.y1 + w.view_y1 + (w.view_y2 - w.view_y1 + 1) / 2;
  int32_t ix = 0, iy = 0;
  screen_to_image(current_image, sx, sy, ix, iy);
  image_setzoom(current_image, ix, iy, code_of(image->zoom), false, zoom_fit_window != 0);
}

}  // namespace

void swap_colors() {
  std::swap(foreground_color, background_color);
  redraw_color_panels();
  // The main loop reports a held button again, so without this wait one long press could swap the
  // colours back.
  wait_left_release();
}

void default_colors() {
  set_active_color_rgb(1, 0, 0, 0);
  set_active_color_rgb(2, 255, 255, 255);
  redraw_color_panels();
  wait_left_release();
}

void clicked_edit_target(int32_t x, int32_t) {
  const timagerecord* image = image_record(current_image);
  if (!image) return;
  const tlayerrecord* layer = image_layer(current_image, image->current_layer);
  // The buttons are 16 pixels wide. A click on the mask button of a layer without a mask matches
  // no branch, since the last one requires x >= 32, and the target stays as it was.
  if (x < 16)
    image_set_edittarget(current_image, edit_target_layer);
  else if (x < 32 && layer && layer->has_mask)
    image_set_edittarget(current_image, edit_target_mask);
  else if (x >= 32 && image->has_selection)
    image_set_edittarget(current_image, edit_target_selection);
}

void clicked_web_toggles(int32_t x, int32_t) {
  // The reference selects which setting the click flips, so the toggle below is written once for
  // both halves; -1 stands for on.
  int32_t& flag = x < 24 ? show_slices : show_maps;
  flag = flag ? 0 : -1;
  redraw_desktop();
  wait_left_release();
}

void clicked_logo(int32_t, int32_t) {
  set_cursor(1);
  call_hook(open_about_hook);
}

void zoom_actual_size() {
  zoom_about_centre([](int32_t) { return 0; });
}
void zoom_in_step() {
  zoom_about_centre([](int32_t code) { return code + 2; });
}
void zoom_out_step() {
  zoom_about_centre([](int32_t code) { return code - 2; });
}

// Replaces the whole flags word; the two values differ only in bit 0x8000, which is set while
// there is no current image.
void zoom_buttons_state(uint16_t& flags) { flags = current_image && image_record(current_image) ? 0x4010 : 0xC010; }
