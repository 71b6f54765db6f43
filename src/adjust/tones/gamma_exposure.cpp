// Gamma and exposure: their tables, row procedures and dialogs, and the gamma applied without a
// dialog (see channel_gains.h).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "adjust/tones/adjust_apply.h"
#include "adjust/tones/adjust_dialogs.h"
#include "adjust/tones/adjust_layers.h"
#include "adjust/tones/channel_gains.h"
#include "adjust/tones/live_preview.h"
#include "effects/runner/repeat_list.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "render/canvas/undo_history.h"

// Applies a power curve or an offset and gain to pixel rows, with 8-bit samples going through a
// table and deeper ones calculated directly. Each dialog binds its controls to the globals here
// and hands a row and a prepare procedure to the preview; OK passes the same pair to
// adjust_apply_rows. The tables must be current before a row runs: gamma_ensure sees to
// gamma_lookup, exposure_prepare to the shared adjust_lut. Gamma can also edit an adjustment layer
// or run without a window, while exposure works on pixels only.
int32_t gamma_hundredths = 100;
int32_t exposure_gain = 0, exposure_offset = 0;

namespace {

// The 8-bit gamma table and the value it was built for (0: none yet).
uint8_t gamma_lookup[256];
// Set back to 0 whenever a gamma run starts or ends, so the next gamma_ensure builds the table
// afresh.
int32_t gamma_built_for = 0;
// The value for the greyed field, in plain units: 150 hundredths show as 1.5.
float gamma_shown = 1.0f;

// The reciprocal of the gamma, so values above 100 brighten: 200 gives 0.5, 50 gives 2. The lower
// limit of 1 avoids dividing by zero.
float gamma_exponent() { return 1.0f / (float(std::max(gamma_hundredths, 1)) / 100.0f); }

// The table current for the dialog's value: the layer's settings on a Gamma correction layer,
// else the dialog's own table.
void gamma_ensure(int32_t image) {
  // Set before the early return, so the field also follows the slider on HDR images, which skip
  // the table.
  gamma_shown = float(gamma_hundredths) / 100.0f;
  const timagerecord* r = image_record(image);
  if (!r || r->color_model == color_model_hdr) return;
  // The powers are calculated only when the value has changed, as this runs on each paint and each
  // prepare.
  if (gamma_built_for != gamma_hundredths) {
    gamma_build_table(gamma_hundredths, gamma_lookup);
    gamma_built_for = gamma_hundredths;
  }
  // Copies the table into the layer's first 256 settings. At least 257 are required because the
  // one after them holds the gamma value, which gamma_prepare writes.
  if (teffectrecord* fx = adjust_layer_effect(image, r->current_layer, adjust_kind_gamma);
      fx && fx->settings && fx->setting_count >= 257)
    for (int32_t i = 0; i < 256; ++i) fx->settings[i] = gamma_lookup[i];
}

// Repeating opens the dialog again on the current image; it does not reapply the last value.
void gamma_repeat(int32_t) { image_adjust_gamma(current_image, false); }

void gamma_objects() {
  begin_objects();
  add_label(55, 15, tr("Gamma:"), text_color, 8);
  add_int_slider(63, 133, 17, &gamma_hundredths, 1, 300);
  // An empty area that draws nothing. Its paint callback is used to bring the table and
  // gamma_shown up to date, and it is added ahead of the field that shows the value.
  add_paint_area(0, 0, 0, 0, gamma_table);
  add_edit(141, 11, 176, 28, &gamma_shown, ef_single2 | of_greyed);
  add_button(53, 35, 113, 52, tr("OK"), apply_gamma, 0x1001);
  add_button(116, 35, 176, 52, tr("Cancel"), gamma_cancel, 0);
  end_objects(adjust_window);
}

void exposure_objects() {
  begin_objects();
  add_label(55, 15, tr("Exposure:"), text_color, 8);
  add_label(55, 35, tr("Offset:"), text_color, 8);
  // Slider and spin field share one variable, but the slider covers only the usual part of the
  // range; larger values have to be typed.
  add_int_slider(63, 183, 17, &exposure_gain, -100, 100);
  add_int_slider(63, 183, 37, &exposure_offset, -1000, 1000);
  add_int_spin(191, 11, -4, 28, &exposure_gain, -2000, 2000, 0);
  add_int_spin(191, 31, -4, 48, &exposure_offset, -2000, 2000, 0);
  add_separator(0, -1, -25);
  add_button(-129, -21, -69, -4, tr("OK"), apply_exposure, 0x1001);
  add_button(-64, -21, -4, -4, tr("Cancel"), exposure_cancel, 0);
  end_objects(adjust_window);
}

// Gives 0 for a layout that is not known, in which case exposure_row changes no samples.
int32_t exposure_channels(const timagerecord& r) {
  tpixellayout layout;
  return pixel_layout(r.color_model, r.bytes_per_channel, layout) ? layout.color_channels : 0;
}

}  // namespace

// ---- Gamma ----

void gamma_build_table(int32_t hundredths, uint8_t table[256]) {
  const float e = 1.0f / (float(std::max(hundredths, 1)) / 100.0f);
  // Black stays black at any gamma, so the loop can start at 1.
  table[0] = 0;
  for (int32_t i = 1; i < 256; ++i) {
    const float x = float(i) / 255.0f;
    // The conversion cuts off the fraction, it does not round: at 200 hundredths, level 64 gives
    // 127.75 and is stored as 127.
    table[i] = uint8_t(std::min(255.0f, 255.0f * std::pow(x, e)));
  }
}

void gamma_table(int32_t, int32_t, int32_t, int32_t) { gamma_ensure(adjust_image); }

void gamma_prepare(int32_t image, int32_t layer) {
  gamma_ensure(image);
  // Stores the value beside the table, so that reopening the layer's dialog can start from it.
  if (teffectrecord* fx = adjust_layer_effect(image, layer, adjust_kind_gamma); fx && fx->settings && fx->setting_count >= 257)
    fx->settings[256] = gamma_hundredths;
}

void gamma_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2) {
  const timagerecord* r = image_record(image);
  if (!r || x2 < x1 || !gamma_accepts(*r)) return;
  const int32_t step = adjust_row_pixel_bytes(*r), n = x2 - x1 + 1;
  const float e = gamma_exponent();
  // The row is edited in place in this buffer and written back once at the end.
  uint8_t* p = adjust_dialog_row(image, layer, x1, y, x2);
  // CMYK changes its black ink only.
  const int32_t first = r->color_model == color_model_cmyk ? 3 : 0;
  // First and last bound the samples that change: one for gray, three for the other non-CMYK
  // modes. Anything after them, such as transparency, is left alone.
  const int32_t last = r->color_model == color_model_cmyk ? 3 : r->color_model == color_model_gray ? 0 : 2;
  for (int32_t i = 0; i < n; ++i) {
    uint8_t* q = p + size_t(i) * step;
    for (int32_t c = first; c <= last; ++c) {
      if (r->bytes_per_channel == 1) {
        // Relies on gamma_ensure having run for the current value; nothing here checks it.
        q[c] = gamma_lookup[q[c]];
      } else if (r->bytes_per_channel == 2) {
        uint16_t v;
        // Copied in and out with memcpy because the byte buffer gives no promise of alignment for
        // wider types.
        std::memcpy(&v, q + 2 * c, 2);
        // Scaled to 0..1 for the power and back, then rounded: at gamma 2, 16384 becomes 32768.
        // Zero would stay zero and is skipped.
        if (v > 0) v = uint16_t(std::min(65535, round_int(65535.0f * std::pow(float(v) / 65535.0f, e))));
        std::memcpy(q + 2 * c, &v, 2);
      } else {
        float v;
        std::memcpy(&v, q + 4 * c, 4);
        // Zero and negative values are left out, since a fractional power of a negative number is
        // not a number. Values above 1 are kept without an upper limit: at gamma 2, 4.0 becomes
        // 2.0.
        if (v > 0.0f) v = std::pow(v, e);
        std::memcpy(q + 4 * c, &v, 4);
      }
    }
  }
  layer_put_row(image, layer, x1, y, x2, p);
}

void image_adjust_gamma(int32_t image, bool edit_layer) {
  timagerecord* r = adjust_dialog_image(image, edit_layer, gamma_accepts, adjust_kind_gamma);
  if (!r) return;
  gamma_hundredths = 100;
  // An existing gamma layer opens with its stored value, limited to the slider's range; otherwise
  // the dialog starts at 100, no change.
  if (adjust_layer_effect(image, r->current_layer, adjust_kind_gamma))
    gamma_hundredths = std::clamp(adjust_layer_setting(image, r->current_layer, 1, 256), 1, 300);
  gamma_built_for = 0;
  adjust_window = adjust_dialog_window(190, 80, tr("Gamma correction"), wf_close | wf_modal, gamma_cancel);
  if (!adjust_window) return;
  adjust_dialog_run(image, gamma_row, gamma_prepare, gamma_objects, {&gamma_hundredths});
}

void image_apply_gamma(int32_t image, int32_t hundredths) {
  timagerecord* r = adjustable_image(image);
  // An open adjustment window is using the same globals, so nothing may be changed while it
  // exists.
  if (!r || window_in_use(adjust_window)) return;
  if (!gamma_accepts(*r)) {
    refuse_color_mode();
    return;
  }
  // Zero tells apply_gamma that there is no window to close and no preview to end.
  adjust_window = 0;
  adjust_image = image;
  adjust_newlayer = 0;
  gamma_hundredths = std::clamp(hundredths, 1, 300);
  gamma_built_for = 0;
  gamma_ensure(image);
  apply_gamma();
}

void apply_gamma() {
  if (adjust_window) {
    close_window(adjust_window);
    preview_end(0);
  }
  // Read before the rows are applied and used after them: only a change to pixels is offered for
  // repeating, and only if it succeeded.
  const bool pixels = !adjust_dialog_on_layer(adjust_image);
  const bool done = adjust_apply_rows(adjust_image, gamma_row, gamma_prepare, tr("gamma"), tr("Correcting gamma..."));
  gamma_built_for = 0;
  if (done && pixels) add_repeat_action(gamma_repeat, 2, tr("gamma"));
}

void gamma_cancel() {
  close_window(adjust_window);
  preview_end(-1);
  gamma_built_for = 0;
  // If the dialog was opened with the new-layer flag, one undo step follows the end of the
  // preview.
  if (adjust_newlayer) image_undo(adjust_image);
}

// ---- Exposure ----

void exposure_prepare(int32_t image, int32_t) {
  const timagerecord* r = image_record(image);
  // Only 8-bit images use the table; exposure_row calculates deeper samples itself with the same
  // factor and offset.
  if (!r || r->bytes_per_channel != 1) return;
  // A gain of 0 means a factor of 1, 100 doubles and -100 gives 0. The offset counts in tenths, so
  // 50 adds 5.
  const float f = float(exposure_gain + 100) / 100.0f, o = float(exposure_offset) / 10.0f;
  // The offset is added before the gain. With gain 50 and offset 100, level 100 becomes (100 + 10)
  // * 1.5 = 165, while level 200 would reach 315 and is held at 255.
  for (int32_t i = 0; i < 256; ++i) adjust_lut[i] = uint8_t(std::clamp(round_int((float(i) + o) * f), 0, 255));
}

void exposure_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2) {
  const timagerecord* r = image_record(image);
  if (!r || x2 < x1 || !exposure_accepts(*r)) return;
  const int32_t step = adjust_row_pixel_bytes(*r), n = x2 - x1 + 1, channels = exposure_channels(*r);
  // Must stay the same as in exposure_prepare, or 8-bit and deeper images would react differently
  // to the controls.
  const float f = float(exposure_gain + 100) / 100.0f, o = float(exposure_offset) / 10.0f;
  uint8_t* p = adjust_dialog_row(image, layer, x1, y, x2);
  for (int32_t i = 0; i < n; ++i) {
    uint8_t* q = p + size_t(i) * step;
    for (int32_t c = 0; c < channels; ++c) {
      if (r->bytes_per_channel == 1) {
        q[c] = adjust_lut[q[c]];
      } else if (r->bytes_per_channel == 2) {
        uint16_t v;
        std::memcpy(&v, q + 2 * c, 2);
        // Clamped before the cast, because a result above 65535 would otherwise wrap round to a
        // dark value.
        v = uint16_t(std::clamp(round_int((float(v) + o) * f), 0, 65535));
        std::memcpy(q + 2 * c, &v, 2);
      } else {
        float v;
        std::memcpy(&v, q + 4 * c, 4);
        // Limited at the bottom only, so float samples can go above 1 and keep their highlights.
        v = std::max(0.0f, (v + o) * f);
        std::memcpy(q + 4 * c, &v, 4);
      }
    }
  }
  layer_put_row(image, layer, x1, y, x2, p);
}

void image_adjust_exposure(int32_t image) {
  timagerecord* r = adjust_dialog_image(image, false, exposure_accepts, 0);
  if (!r) return;
  // Starts neutral at each opening; values from an earlier run are not carried over.
  exposure_gain = exposure_offset = 0;
  adjust_window = adjust_dialog_window(245, 100, tr("Exposure..."), wf_close | wf_modal, exposure_cancel);
  if (!adjust_window) return;
  adjust_dialog_run(image, exposure_row, exposure_prepare, exposure_objects, {&exposure_gain, &exposure_offset});
}

void apply_exposure() {
  close_window(adjust_window);
  preview_end(0);
  // Runs after the preview has ended, through the same two procedures, so exposure_prepare refills
  // adjust_lut for the final pass.
  adjust_apply_rows(adjust_image, exposure_row, exposure_prepare, tr("exposure"), tr("Adjusting exposure"));
}

// No undo step is needed here, since this dialog is never opened for an adjustment layer.
void exposure_cancel() {
  close_window(adjust_window);
  preview_end(-1);
}
