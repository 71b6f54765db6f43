// Hue and saturation: the row procedure at 8 bits and on HDR floats, the dialog and its colour bars
// (see hue.h).
#include <algorithm>
#include <cstring>

#include "adjust/tones/adjust_apply.h"
#include "adjust/tones/adjust_dialogs.h"
#include "adjust/tones/adjust_layers.h"
#include "adjust/tones/hue.h"
#include "adjust/tones/live_preview.h"
#include "color/pixel_helpers.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/primitives.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "render/canvas/undo_history.h"

// Keeps four dialog values and applies them to pixels one row at a time. The sliders, spins and
// checkbox write straight into these globals; hue_row and the colour bars read them, and
// hue_prepare copies them into the settings of a hue adjustment layer. The live preview and the
// final apply use the same hue_row and hue_prepare, so both compute the same result. Opening the
// dialog resets the values, or loads them from an existing adjustment layer, before any control is
// built.
int32_t hue_shift = 0;
int32_t hue_saturation = 100;
int32_t hue_value = 100;
int32_t hue_colorize = 0;

namespace {

// Turns a percentage into an amount added on the 0..255 scale: 100 gives 0, 120 gives 51, 0 gives
// -255 and 200 gives 255. Saturation and value are therefore shifted, not multiplied.
int32_t hue_offset(int32_t percent) { return round_int(float(percent - 100) * 2.55f); }

void hue_objects() {
  begin_objects();
  add_label(20, 14, tr("H:"), text_color, 8);
  add_label(20, 34, tr("S:"), text_color, 8);
  add_label(20, 54, tr("V:"), text_color, 8);
  // Slider and spin share one variable and the same limits, so either can change it; saturation
  // and value are paired the same way.
  add_int_slider(28, -88, 16, &hue_shift, 0, 255);
  add_int_spin(-75, 10, -25, 27, &hue_shift, 0, 255, 0);
  add_int_slider(28, -88, 36, &hue_saturation, 0, 200);
  add_int_spin(-75, 30, -25, 47, &hue_saturation, 0, 200, 0);
  add_int_slider(28, -88, 56, &hue_value, 0, 200);
  add_int_spin(-75, 50, -25, 67, &hue_value, 0, 200, 0);
  add_label(-20, 34, "%", text_color, 0);
  add_label(-20, 54, "%", text_color, 0);
  add_checkbox(11, 74, &hue_colorize, tr("Colorize"), 0);
  add_paint_area(8, 91, 266, 120, paint_hue_bars);
  add_separator(0, -1, 122);
  add_button(-141, 127, -81, 144, tr("OK"), apply_hue, 0x1001);
  add_button(-78, 127, -18, 144, tr("Cancel"), hue_cancel, 0);
  end_objects(adjust_window);
}

}  // namespace

void hue_prepare(int32_t image, int32_t layer) {
  teffectrecord* fx = adjust_layer_effect(image, layer, adjust_kind_hue);
  // Does nothing unless the layer has a hue effect with room for all four settings. The order
  // written below is the one image_adjust_hue reads back.
  if (!fx || fx->setting_count < 4 || !fx->settings) return;
  fx->settings[0] = hue_shift, fx->settings[1] = hue_saturation, fx->settings[2] = hue_value;
  fx->settings[3] = hue_colorize;
}

// Changes pixels x1 to x2 of one row, both ends included, in the buffer from adjust_dialog_row and
// then stores them with layer_put_row. An empty span or an image hue_accepts refuses is left
// alone.
void hue_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2) {
  const timagerecord* r = image_record(image);
  if (!r || x2 < x1 || !hue_accepts(*r)) return;
  const int32_t step = adjust_row_pixel_bytes(*r), n = x2 - x1 + 1;
  uint8_t* p = adjust_dialog_row(image, layer, x1, y, x2);
  if (r->bytes_per_channel == 1) {
    const int32_t ds = hue_offset(hue_saturation), dv = hue_offset(hue_value);
    // Input and output are the same pixel; this works because hue_pixel8 has read all three
    // channels before it writes one.
    for (int32_t i = 0; i < n; ++i) hue_pixel8(p + size_t(i) * step, p + size_t(i) * step, hue_shift, ds, dv, hue_colorize != 0);
  } else {
    for (int32_t i = 0; i < n; ++i) {
      float c[3];
      // Twelve bytes are the three colour floats. Whatever else a pixel's step holds is neither
      // read nor written.
      std::memcpy(c, p + size_t(i) * step, 12);
      float h = 0, s = 0, v = 0;
      rgb_to_hsv_float(h, s, v, c[0], c[1], c[2]);
      if (hue_colorize != 0) {
        h = float(hue_shift) / 255.0f;
      } else {
        h += float(hue_shift) / 255.0f;
        // Hue is a circle from 0 to 1, so a sum past the end wraps: 0.75 with a shift of 128
        // becomes about 1.252 and then 0.252.
        if (h >= 1.0f) h -= 1.0f;
      }
      s = std::clamp(s + float(hue_saturation - 100) / 100.0f, 0.0f, 1.0f);
      // Only the lower end is limited, so HDR brightness above 1.0 survives: at 150 per cent, 3.0
      // becomes 3.5. Saturation is held within 0..1.
      v = std::max(v + float(hue_value - 100) / 100.0f, 0.0f);
      hsv_to_rgb_float(c[0], c[1], c[2], h, s, v);
      std::memcpy(p + size_t(i) * step, c, 12);
    }
  }
  layer_put_row(image, layer, x1, y, x2, p);
}

void paint_hue_bars(int32_t x1, int32_t y1, int32_t x2, int32_t) {
  draw_sunken_field(x1, y1, x2, y1 + 12);
  draw_sunken_field(x1, y1 + 15, x2, y1 + 27);
  // The lower bar starts from fully saturated, full-value hues, so anything over 100 per cent
  // stays at 255, while 40 per cent gives 102.
  const int32_t s = std::min(255, round_int(float(hue_saturation) * 2.55f));
  const int32_t v = std::min(255, round_int(float(hue_value) * 2.55f));
  for (int32_t i = 0; i < 256; ++i) {
    uint8_t top[3], bottom[3];
    hsv8_to_rgb8(i, 255, 255, top[0], top[1], top[2]);
    // With Colorize every column shows the one chosen hue. Otherwise column i shows where hue i
    // ends up, wrapped at 256: 200 shifted by 100 gives 44.
    int32_t n = hue_colorize != 0 ? hue_shift : i + hue_shift;
    if (n > 255) n -= 256;
    hsv8_to_rgb8(n, s, v, bottom[0], bottom[1], bottom[2]);
    const int32_t x = x1 + 2 + i;
    vline_clipped(x, y1 + 2, y1 + 10, pack_color(top[0], top[1], top[2]));
    vline_clipped(x, y1 + 17, y1 + 25, pack_color(bottom[0], bottom[1], bottom[2]));
  }
}

void image_adjust_hue(int32_t image, bool edit_layer) {
  timagerecord* r = adjust_dialog_image(image, edit_layer, hue_accepts, adjust_kind_hue);
  if (!r) return;
  // Neutral values first, so settings from an earlier use do not carry over; a hue adjustment
  // layer then replaces them with its own.
  hue_shift = 0, hue_saturation = 100, hue_value = 100, hue_colorize = 0;
  const int32_t layer = r->current_layer;
  if (adjust_layer_effect(image, layer, adjust_kind_hue)) {
    hue_shift = adjust_layer_setting(image, layer, 1, 0);
    hue_saturation = adjust_layer_setting(image, layer, 1, 1);
    hue_value = adjust_layer_setting(image, layer, 1, 2);
    hue_colorize = adjust_layer_setting(image, layer, 1, 3);
  }
  adjust_window = adjust_dialog_window(280, 170, tr("Adjust Hue and Saturation"), wf_close | wf_modal, hue_cancel);
  if (!adjust_window) return;
  hue_objects();
  show_window(adjust_window);
  const int32_t window = adjust_window;
  preview_begin(image, hue_row, hue_prepare, window);
  // All four values are registered between preview_begin and preview_run, so a change to any of
  // them is watched from the start.
  for (int32_t* v : {&hue_shift, &hue_saturation, &hue_value}) preview_watch(v, 2);
  preview_watch(&hue_colorize, 3);
  preview_run(window);
}

// The window and the preview are ended before the rows are applied for good with the values still
// in the globals.
void apply_hue() {
  close_window(adjust_window);
  preview_end(0);
  adjust_apply_rows(adjust_image, hue_row, hue_prepare, tr("adjust hue"), tr("Adjusting Hue and Saturation"));
}

void hue_cancel() {
  close_window(adjust_window);
  preview_end(-1);
  // If a layer was added for this dialog, cancelling takes that step back, after the preview has
  // ended.
  if (adjust_newlayer) image_undo(adjust_image);
}
