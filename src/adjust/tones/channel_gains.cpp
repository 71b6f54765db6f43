// Colour balance and brightness and contrast: their tables, row procedures and dialogs (see
// channel_gains.h).
#include <algorithm>
#include <cstring>
#include <vector>

#include "adjust/tones/adjust_apply.h"
#include "adjust/tones/adjust_dialogs.h"
#include "adjust/tones/adjust_layers.h"
#include "adjust/tones/channel_gains.h"
#include "adjust/tones/live_preview.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "render/canvas/undo_history.h"

// Runs the colour balance and the brightness and contrast dialogs, whose controls edit the globals
// below directly. For each tool a prepare function stores the values in the adjustment layer's
// effect, if there is one, and a row function changes one stretch of pixels. The dialog and the OK
// button are given the same pair of functions, so preview and final result follow the same rule.
// Contrast rows read tables that only contrast_prepare fills, so it has to run before them and
// after a change of value. Cancel ends the preview and undoes a layer that was made for the
// dialog.
int32_t balance_red = 0, balance_green = 0, balance_blue = 0;
int32_t contrast_brightness = 0, contrast_amount = 0;

namespace {

constexpr int32_t gains_flags = 0x2081;  // close button, modal, size grip
constexpr int32_t gains_default_button = 0x1001;

// The 16-bit table of the dialog, made at its first 16-bit pass and freed by OK and Cancel.
std::vector<uint16_t> contrast_table16;

// Swapping with an empty vector gives the memory back, which clear() need not do. It also sets the
// size to 0, the state contrast_row checks for.
void contrast_free() { std::vector<uint16_t>().swap(contrast_table16); }

// The colour words or bytes of a pixel that the per-channel tables change.
int32_t gains_color_channels(const timagerecord& r) {
  // An unknown layout gives 0 channels, so the per-channel loop in contrast_row then changes
  // nothing.
  tpixellayout layout;
  return pixel_layout(r.color_model, r.bytes_per_channel, layout) ? layout.color_channels : 0;
}

void balance_objects() {
  begin_objects();
  const char* names[3] = {"Red", "Green", "Blue"};
  int32_t* values[3] = {&balance_red, &balance_green, &balance_blue};
  for (int32_t k = 0; k < 3; ++k) {
    add_label(50, 12 + 20 * k, tr(names[k]), text_color, 8);
    // The slider and the number box of a row point at the same global, so both edit one value.
    add_int_slider(58, 187, 14 + 20 * k, values[k], -100, 100);
    add_int_spin(195, 8 + 20 * k, 235, 25 + 20 * k, values[k], -100, 100, 0);
  }
  add_separator(0, 243, 71);
  add_button(-208, -21, -148, -4, tr("OK"), apply_balance, gains_default_button);
  add_button(-143, -21, -83, -4, tr("Reset"), balance_reset, 0);
  add_button(-78, -21, -18, -4, tr("Cancel"), balance_cancel, 0);
  end_objects(adjust_window);
}

void contrast_objects() {
  begin_objects();
  add_label(65, 15, tr("Brightness:"), text_color, 8);
  add_label(65, 35, tr("Contrast:"), text_color, 8);
  add_int_slider(73, 174, 17, &contrast_brightness, -100, 200);
  add_int_slider(73, 174, 37, &contrast_amount, -127, 127);
  // The number boxes allow a wider range than the sliders above, so contrast_table has to cope
  // with values such as a contrast of 255.
  add_int_spin(182, 11, 222, 28, &contrast_brightness, -255, 255, 0);
  add_int_spin(182, 31, 222, 48, &contrast_amount, -255, 255, 0);
  add_separator(0, -1, -26);
  add_button(-143, -21, -83, -4, tr("OK"), apply_contrast, gains_default_button);
  add_button(-78, -21, -18, -4, tr("Cancel"), contrast_cancel, 0);
  end_objects(adjust_window);
}

}  // namespace

// ---- Colour balance ----

void balance_prepare(int32_t image, int32_t layer) {
  // On any layer other than a colour balance layer this is null and there is nothing to store. The
  // row function reads the globals, not these settings.
  teffectrecord* fx = adjust_layer_effect(image, layer, adjust_kind_balance);
  if (!fx || fx->setting_count < 3 || !fx->settings) return;
  fx->settings[0] = balance_red, fx->settings[1] = balance_green, fx->settings[2] = balance_blue;
}

void balance_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2) {
  const timagerecord* r = image_record(image);
  if (!r || x2 < x1 || !balance_accepts(*r)) return;
  const int32_t shifts[3] = {balance_red, balance_green, balance_blue};
  float f[3];
  // Each shift becomes a gain: -100 gives 0, 0 gives 1 and 100 gives 2.
  for (int32_t c = 0; c < 3; ++c) f[c] = float(shifts[c] + 100) / 100.0f;
  const int32_t step = adjust_row_pixel_bytes(*r), n = x2 - x1 + 1;
  uint8_t* p = adjust_dialog_row(image, layer, x1, y, x2);
  for (int32_t i = 0; i < n; ++i) {
    uint8_t* q = p + size_t(i) * step;
    for (int32_t c = 0; c < 3; ++c) {
      if (shifts[c] == 0) continue;  // an untouched channel keeps every bit, at every depth
      if (r->bytes_per_channel == 1) {
        // Only the upper end needs a limit, as the gain is not negative within the dialog's range:
        // 200 at a shift of 50 would be 300 and is stored as 255.
        q[c] = uint8_t(std::min(255, round_int(float(q[c]) * f[c])));
      } else if (r->bytes_per_channel == 2) {
        uint16_t v;
        std::memcpy(&v, q + 2 * c, 2);
        v = uint16_t(std::min(65535, round_int(float(v) * f[c])));
        std::memcpy(q + 2 * c, &v, 2);
      } else {
        float v;
        std::memcpy(&v, q + 4 * c, 4);
        // Float channels are not limited, so bright values may go above 1.0.
        v *= f[c];
        std::memcpy(q + 4 * c, &v, 4);
      }
    }
  }
  layer_put_row(image, layer, x1, y, x2, p);
}

void balance_reset() {
  balance_red = balance_green = balance_blue = 0;
  redraw_window(adjust_window);
}

void image_adjust_balance(int32_t image, bool edit_layer) {
  timagerecord* r = adjust_dialog_image(image, edit_layer, balance_accepts, adjust_kind_balance);
  if (!r) return;
  // The values start from 0 on each opening; only a colour balance layer replaces them with its
  // stored settings, in the slot order balance_prepare writes.
  balance_red = balance_green = balance_blue = 0;
  if (adjust_layer_effect(image, r->current_layer, adjust_kind_balance)) {
    balance_red = adjust_layer_setting(image, r->current_layer, 1, 0);
    balance_green = adjust_layer_setting(image, r->current_layer, 1, 1);
    balance_blue = adjust_layer_setting(image, r->current_layer, 1, 2);
  }
  adjust_window = adjust_dialog_window(250, 120, tr("Adjust color balance"), gains_flags, balance_cancel);
  if (!adjust_window) return;
  adjust_dialog_run(image, balance_row, balance_prepare, balance_objects, {&balance_red, &balance_green, &balance_blue});
}

void apply_balance() {
  close_window(adjust_window);
  preview_end(0);
  // Applies the row and prepare functions that the dialog was using, with the globals as the user
  // left them.
  adjust_apply_rows(adjust_image, balance_row, balance_prepare, tr("color balance"), tr("Adjusting color balance"));
}

void balance_cancel() {
  close_window(adjust_window);
  preview_end(-1);
  // Only a layer made for this dialog is undone; when an existing layer is edited, the history is
  // left alone.
  if (adjust_newlayer) image_undo(adjust_image);
}

// ---- Brightness and contrast ----

void contrast_table(int32_t brightness, int32_t contrast, int32_t top, uint8_t* table8, uint16_t* table16) {
  // Brightness works as a gain, not as an offset: 0 multiplies by 1, 50 by 1.5, and -100 turns
  // everything black.
  const float m = float(top), bf = float(brightness + 100) / 100.0f;
  // The contrast counts in 8-bit levels: at 16 bits it scales with the range like every 8-bit value.
  const int32_t c = top == 255 ? contrast : contrast * 257;
  // Positive contrast narrows the input range and negative contrast the output range. With top
  // 255, a contrast of 50 maps 50..205 to 0..255, so 100 becomes 50 * 255 / 155, about 82. A
  // contrast of -50 maps 0..255 to 50..205, so 100 becomes about 111.
  int32_t lo_in = 0, hi_in = top, lo_out = 0, hi_out = top;
  if (c < 0)
    lo_out = -c, hi_out = top + c;
  else
    lo_in = c, hi_in = top - c;
  // From a contrast of 128 upward at 8 bits the two ends meet or cross. Forcing a width of 1
  // avoids dividing by zero or reversing the slope, and gives a hard step: at 128, level 128 goes
  // to 0 and level 129 to 255.
  if (lo_in >= hi_in) hi_in = lo_in + 1;
  if (lo_out >= hi_out) hi_out = lo_out + 1;
  const float a = m / float(hi_in - lo_in);
  float d = m / float(hi_out - lo_out);
  if (d == 0.0f) d = 1.0f;
  const float slope = a / d;
  for (int32_t i = 0; i <= top; ++i) {
    // The clamp is needed because levels outside the input range, or raised by brightness, leave
    // 0..top and would wrap when stored.
    const int32_t v = std::clamp(round_int((float(i - lo_in) * slope + float(lo_out)) * bf), 0, top);
    if (table8) table8[i] = uint8_t(v);
    if (table16) table16[i] = uint16_t(v);
  }
}

void contrast_prepare(int32_t image, int32_t layer) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  if (r->bytes_per_channel == 1) {
    contrast_table(contrast_brightness, contrast_amount, 255, adjust_lut, nullptr);
  } else if (r->bytes_per_channel == 2) {
    // The table has one entry for each 16-bit value, so contrast_row can index it without a range
    // check.
    contrast_table16.resize(65536);
    contrast_table(contrast_brightness, contrast_amount, 65535, nullptr, contrast_table16.data());
  }
  teffectrecord* fx = adjust_layer_effect(image, layer, adjust_kind_contrast);
  if (!fx || fx->setting_count < 258 || !fx->settings) return;
  // Slots 0 to 255 hold the finished table, and 256 and 257 the two values behind it.
  // image_adjust_contrast reads those two back when the layer is reopened.
  for (int32_t i = 0; i < 256; ++i) fx->settings[i] = adjust_lut[i];
  fx->settings[256] = contrast_brightness, fx->settings[257] = contrast_amount;
}

void contrast_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2) {
  const timagerecord* r = image_record(image);
  if (!r || x2 < x1 || !contrast_accepts(*r)) return;
  // Covers a 16-bit row requested before contrast_prepare or after contrast_free: the pixels stay
  // unchanged and the empty table is not indexed.
  if (r->bytes_per_channel == 2 && contrast_table16.size() < 65536) return;
  const int32_t step = adjust_row_pixel_bytes(*r), n = x2 - x1 + 1, channels = gains_color_channels(*r);
  uint8_t* p = adjust_dialog_row(image, layer, x1, y, x2);
  for (int32_t i = 0; i < n; ++i) {
    uint8_t* q = p + size_t(i) * step;
    for (int32_t c = 0; c < channels; ++c) {
      if (r->bytes_per_channel == 1) {
        q[c] = adjust_lut[q[c]];
      } else {
        // This branch treats every other depth as 16-bit, so contrast_accepts must keep float
        // layouts out.
        uint16_t v;
        std::memcpy(&v, q + 2 * c, 2);
        v = contrast_table16[v];
        std::memcpy(q + 2 * c, &v, 2);
      }
    }
  }
  layer_put_row(image, layer, x1, y, x2, p);
}

void image_adjust_contrast(int32_t image, bool edit_layer) {
  timagerecord* r = adjust_dialog_image(image, edit_layer, contrast_accepts, adjust_kind_contrast);
  if (!r) return;
  // Zero is neutral for both values, so a dialog that is not editing a contrast layer opens
  // without an effect.
  contrast_brightness = contrast_amount = 0;
  if (adjust_layer_effect(image, r->current_layer, adjust_kind_contrast)) {
    contrast_brightness = adjust_layer_setting(image, r->current_layer, 1, 256);
    contrast_amount = adjust_layer_setting(image, r->current_layer, 1, 257);
  }
  adjust_window = adjust_dialog_window(238, 105, tr("Adjust brightness and contrast"), gains_flags, contrast_cancel);
  if (!adjust_window) return;
  adjust_dialog_run(image, contrast_row, contrast_prepare, contrast_objects, {&contrast_brightness, &contrast_amount});
}

void apply_contrast() {
  close_window(adjust_window);
  preview_end(0);
  adjust_apply_rows(adjust_image, contrast_row, contrast_prepare, tr("brightness and contrast"),
                    tr("Adjusting brightness and contrast"));
  // The table may be freed only now, because the rows applied just above still read it at 16 bits.
  contrast_free();
}

void contrast_cancel() {
  // A 16-bit row drawn after this point finds the table empty and returns without a change.
  contrast_free();
  close_window(adjust_window);
  preview_end(-1);
  if (adjust_newlayer) image_undo(adjust_image);
}
