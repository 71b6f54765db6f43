// The replace-colour dialog (see replace_color.h).
#include "adjust/color/replace_color.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "adjust/tones/adjust_apply.h"
#include "adjust/tones/adjust_dialogs.h"
#include "app/config/active_colors.h"
#include "app/dialogs/library_previews.h"
#include "app/run/main_loop.h"
#include "app/ui/interface_colors.h"
#include "app/ui/progress.h"
#include "effects/runner/effect_preview.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "os/clock.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/ready_report.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

// Opens a modal dialog that shifts pixels close to one colour towards another.
// image_adjust_replace fills the shared values below from the foreground and background colours,
// sets up the preview box and builds the controls, which edit those values in place. The preview
// and the final run both go through replace_pixel, so what the dialog shows and what OK writes
// follow the same rule. OK closes the window first and then runs replace_row over the layer; the
// values outlive the window, so the run can still read them.
int32_t replace_source[3] = {0, 0, 0};
int32_t replace_target[3] = {255, 255, 255};
int32_t replace_fuzziness = 16;
int32_t replace_window = 0;

namespace {

const int32_t replace_pan_cursor = 13;


void replace_swatch(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const int32_t c[3]) {
  for (int32_t y = y1; y <= y2; ++y)
    for (int32_t x = x1; x <= x2; ++x) put_pixel(x, y, pack_interface_color(uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), x, y));
  draw_raised_bevel(x1, y1, x2, y2);
}
void paint_replace_source(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { replace_swatch(x1, y1, x2, y2, replace_source); }
void paint_replace_target(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { replace_swatch(x1, y1, x2, y2, replace_target); }

void pick_replace_source() {
  pick_screen_color(replace_source[0], replace_source[1], replace_source[2]);
  // pick_screen_color pumps messages while it waits, so the window may be gone by now and is
  // checked before the redraw.
  if (window_in_use(replace_window)) redraw_window(replace_window);
}
void pick_replace_target() {
  pick_screen_color(replace_target[0], replace_target[1], replace_target[2]);
  if (window_in_use(replace_window)) redraw_window(replace_window);
}

// end_objects is given replace_window, so the window has to exist before this runs. Each colour
// channel has a spin and a slider bound to the same variable, with the same 0 to 255 range.
void replace_objects() {
  begin_objects();
  add_paint_area(7, 7, 150, 162, paint_replace_preview);
  add_cursor_area(9, 9, 148, 160, &replace_pan_cursor);
  add_mouse_area(9, 9, 148, 160, pan_replace_preview);
  add_label(100, 176, tr("Fuzziness:"), text_color, 8);
  add_int_spin(105, 172, 150, 189, &replace_fuzziness, 0, 128, 0);
  add_label(160, 10, tr("Replace"), text_color, 0);
  add_label(160, 90, tr("With"), text_color, 0);
  static const char* const letters[3] = {"R:", "G:", "B:"};
  for (int32_t i = 0; i < 3; ++i) {
    add_label(173, 30 + 20 * i, tr(letters[i]), text_color, 8 | 1);
    add_label(173, 110 + 20 * i, tr(letters[i]), text_color, 8 | 1);
  }
  add_paint_area(273, 7, 296, 22, paint_replace_source);
  add_button(301, 6, 318, 23, "+", pick_replace_source, 0);
  add_tip(301, 6, 318, 23, tr("Click here to load color."));
  for (int32_t i = 0; i < 3; ++i) add_int_spin(283, 26 + 20 * i, 318, 43 + 20 * i, &replace_source[i], 0, 255, 0);
  add_paint_area(273, 87, 296, 102, paint_replace_target);
  add_button(301, 86, 318, 103, "+", pick_replace_target, 0);
  add_tip(301, 86, 318, 103, tr("Click here to load color."));
  for (int32_t i = 0; i < 3; ++i) add_int_spin(283, 106 + 20 * i, 318, 123 + 20 * i, &replace_target[i], 0, 255, 0);
  for (int32_t i = 0; i < 3; ++i) {
    add_int_slider(178, 275, 32 + 20 * i, &replace_source[i], 0, 255);
    add_int_slider(178, 275, 112 + 20 * i, &replace_target[i], 0, 255);
  }
  add_separator(0, 323, 167);
  add_button(193, 172, 253, 189, tr("OK"), apply_replace, 1);
  add_button(258, 172, 318, 189, tr("Cancel"), replace_cancel, 0);
  end_objects(replace_window);
}

}  // namespace

// The weight rises in a straight line from 0 at distance 0 to 255 at the limit: with fuzziness 16,
// distance 4 gives 63.75, rounded to 64, and distance 16 gives 255. Fuzziness 0 lets only distance
// 0 through, and dividing by 1 there avoids a division by zero.
int32_t replace_weight(int32_t d, int32_t fuzziness) {
  if (d > fuzziness) return -1;
  const int32_t f = fuzziness == 0 ? 1 : fuzziness;
  return std::clamp(round_int(255.0L / f * d), 0, 255);
}

void replace_pixel(uint8_t* p) {
  const int32_t sum = std::abs(replace_source[0] - p[0]) + std::abs(replace_source[1] - p[1]) +
                      std::abs(replace_source[2] - p[2]);
  // The distance is truncated to whole levels, which would let fuzziness 0 take colours up to two
  // levels off: 0 means the exact colour only.
  if (replace_fuzziness == 0 && sum != 0) return;
  // The mean distance decides, so with fuzziness 16 a channel sum of 12 gives distance 4 and
  // weight 64, a sum of 50 still gives 16 and weight 255, and a sum of 51 gives 17 and leaves the
  // pixel alone. It is worked out before the loop changes a channel. The fourth byte is not
  // touched.
  const int32_t k = replace_weight(sum / 3, replace_fuzziness);
  if (k < 0) return;
  for (int32_t c = 0; c < 3; ++c) p[c] = uint8_t(std::clamp(p[c] + alpha_entry(k, replace_target[c] - p[c]), 0, 255));
}

void image_adjust_replace(int32_t image) {
  timagerecord* r = adjust_dialog_image(image, false, bilevel_accepts, 0);
  if (!r || window_in_use(replace_window)) return;
  for (int32_t c = 0; c < 3; ++c) {
    replace_source[c] = foreground_color.rgb.bytes[c];
    replace_target[c] = background_color.rgb.bytes[c];
  }
  replace_fuzziness = 16;
  const tlayerrecord* l = image_layer(image, r->current_layer);
  // A negative width or height marks a layer that spans the whole image on that axis, with its
  // origin at 0.
  const int32_t lw = l->width < 0 ? r->width : l->width, lh = l->height < 0 ? r->height : l->height;
  const int32_t x1 = l->width < 0 ? 0 : l->x, y1 = l->height < 0 ? 0 : l->y;
  reset_effect_preview(x1, y1, x1 + lw - 1, y1 + lh - 1);
  replace_window = adjust_dialog_window(330, 214, tr("Replace color"), wf_close | wf_modal, replace_cancel);
  if (!replace_window) return;
  replace_objects();
  show_window(replace_window);
}

void replace_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2) {
  uint8_t* p = adjust_dialog_row(image, layer, x1, y, x2);
  for (int32_t x = x1; x <= x2; ++x) replace_pixel(p + size_t(x - x1) * 4);
  layer_put_row(image, layer, x1, y, x2, p);
}

void apply_replace() {
  close_window(replace_window);
  adjust_apply_rows(adjust_image, replace_row, nullptr, tr("color replace"), tr("Replacing color"));
}

void replace_cancel() { close_window(replace_window); }

void pick_screen_color(int32_t& r, int32_t& g, int32_t& b) {
  tpumploop loop("pick");
  set_cursor(15);
  // The press on the "+" button is not the pick.
  wait_seen_button_up(1);
  while (!quit_requested) {
    processmessages();
    while (key_pending()) {
      int32_t symbol, unicode, modifiers;
      uint8_t character;
      pop_key(symbol, unicode, modifiers, character);
    }
    if (read_button_state(3)) {
      wait_seen_button_up(3);
      break;
    }
    if (read_button_state(1)) {
      int32_t x = 0, y = 0;
      get_mouse_xy(x, y);
      // A click outside the screen ends the pick without a colour, and get_pixel is not asked for
      // a point beyond it.
      if (x >= 0 && y >= 0 && x < screen_width && y < screen_height) {
        int32_t pr = 0, pg = 0, pb = 0;
        unpack_color(get_pixel(x, y), pr, pg, pb);
        r = pr, g = pg, b = pb;
      }
      wait_seen_button_up(1);
      break;
    }
  }
  set_cursor(1);
}

void paint_replace_preview(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_sunken_field(x1, y1, x2, y2);
  const int32_t ix1 = x1 + 2, iy1 = y1 + 2, ix2 = x2 - 2, iy2 = y2 - 2;
  if (ix2 < ix1 || iy2 < iy1) return;
  const timagerecord* r = image_record(adjust_image);
  draw_checkerboard(ix1, iy1, ix2, iy2);
  if (!r) return;
  // left and top are the image coordinates of the first inner pixel: with a centre of 200 and 140
  // pixels across, left is 200 - 70 = 130, so image column 130 is drawn at ix1.
  const int32_t left = effect_preview.centre_x - (ix2 - ix1 + 1) / 2;
  const int32_t top = effect_preview.centre_y - (iy2 - iy1 + 1) / 2;
  const int32_t n = ix2 - ix1 + 1;
  const tlayerrecord* l = image_layer(adjust_image, r->current_layer);
  // Only the layer's own pixels are read: outside it the checkerboard shows.
  const int32_t lx1 = l->width < 0 ? 0 : l->x, ly1 = l->height < 0 ? 0 : l->y;
  const int32_t lx2 = lx1 + (l->width < 0 ? r->width : l->width) - 1;
  const int32_t ly2 = ly1 + (l->height < 0 ? r->height : l->height) - 1;
  // Clipping to the layer here keeps the row request inside it; when the layer lies wholly left or
  // right of the view, from exceeds to and only the checkerboard stays.
  const int32_t from = std::max(left, lx1), to = std::min(left + n - 1, lx2);
  if (from > to) return;
  for (int32_t sy = iy1; sy <= iy2; ++sy) {
    const int32_t y = top + sy - iy1;
    if (y < ly1 || y > ly2) continue;
    uint8_t* p = adjust_dialog_row(adjust_image, r->current_layer, from, y, to);
    for (int32_t x = from; x <= to; ++x, p += 4) {
      const int32_t sx = ix1 + x - left;
      int32_t br = 0, bg = 0, bb = 0;
      // The checkerboard was painted above, so the screen itself supplies the backdrop for
      // blending; that is why it must be drawn before this loop.
      unpack_color(get_pixel(sx, sy), br, bg, bb);
      uint8_t q[4] = {p[0], p[1], p[2], p[3]};
      replace_pixel(q);
      // The fourth byte works as a transparency: 0 shows the replaced colour alone and 255 the
      // checkerboard alone.
      const int32_t t = q[3];
      const int32_t back[3] = {br, bg, bb};
      uint8_t out[3];
      for (int32_t c = 0; c < 3; ++c) out[c] = uint8_t(back[c] + alpha_entry(t, q[c] - back[c]));
      put_pixel(sx, sy, pack_interface_color(out[0], out[1], out[2], sx, sy));
    }
  }
}

void pan_replace_preview(int32_t, int32_t) {
  teffectpreview& p = effect_preview;
  drag_start_point(p.pan_x, p.pan_y);
  const int32_t window = replace_window;
  while (read_button_state(1) && !quit_requested) {
    processmessages_for_pointer();
    int32_t x = 0, y = 0;
    get_mouse_xy(x, y);
    if (x == p.pan_x && y == p.pan_y) continue;
    // The centre moves against the pointer, so the picture follows it: a move of 10 pixels right
    // takes 10 off centre_x. std::clamp needs its lower bound first, hence the min and max of the
    // box corners.
    p.centre_x = std::clamp(p.centre_x - (x - p.pan_x), std::min(p.box_x1, p.box_x2), std::max(p.box_x1, p.box_x2));
    p.centre_y = std::clamp(p.centre_y - (y - p.pan_y), std::min(p.box_y1, p.box_y2), std::max(p.box_y1, p.box_y2));
    // The last pointer position advances even when the centre was stopped by the box, so the
    // picture moves again as soon as the drag turns back.
    p.pan_x = x, p.pan_y = y;
    if (window_in_use(window)) redraw_window(window);
  }
}
