// Desaturate, invert, posterize and tone colours: row procedures and dialogs (see tones.h).
#include "adjust/tones/tones.h"

#include <algorithm>
#include <cstring>

#include "adjust/tones/adjust_apply.h"
#include "adjust/tones/adjust_dialogs.h"
#include "adjust/tones/live_preview.h"
#include "color/pixel_helpers.h"
#include "effects/runner/repeat_list.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "os/rounding.h"
#include "os/translation.h"

// Four adjustments that rewrite the colour channels of the current layer row by row. Desaturate,
// posterize and tone colours open dialogs whose controls write straight into the globals here; the
// row procedures work from those globals, so the preview and the final run share code and values.
// OK closes the window, ends the preview and then calls adjust_apply_rows, while the three cancels
// share tones_close. Invert has nothing to choose and calls adjust_apply_rows at once. Tone
// colours also needs its prepare procedure run before its rows, because 8-bit pixels are looked up
// in adjust_lut.
int32_t desaturate_method = 3;
float desaturate_weights[3] = {0.333f, 0.333f, 0.333f};
int32_t posterize_levels = 16;
int32_t tonecolors_intensity = 128;
int32_t tonecolors_kind = 2;

namespace {

constexpr int32_t tones_default_button = 0x1001;

// Weights of the methods 2..5 (2 is the luminance).
constexpr double tones_weights[4][3] = {
    {0.2126, 0.7152, 0.0722}, {0.222, 0.707, 0.071}, {0.299, 0.587, 0.114}, {0.2125, 0.7154, 0.0721}};

// The grey of an integer pixel by the chosen method, limited to top.
int32_t tones_grey(int32_t r, int32_t g, int32_t b, int32_t top) {
  int32_t grey;
  switch (desaturate_method) {
    case 1: grey = (r + g + b) / 3; break;
    case 2: grey = top == 255 ? rgb_luminance(r, g, b) : round_int(0.2126L * r + 0.7152L * g + 0.0722L * b); break;
    case 6: {
      // The custom weights are not normalised, so their sum sets the brightness: with all three at
      // 1.0, the pixel 200, 100, 50 gives 350, which the clamp at the end limits to 255 for bytes.
      const float pr = float(r) * desaturate_weights[0], pg = float(g) * desaturate_weights[1];
      const float pb = float(b) * desaturate_weights[2];
      grey = round_int(pr + pg + pb);
      break;
    }
    default: {
      // Methods 1, 2 and 6 are handled above, so the clamp sends any stray value to the nearest of
      // 3 to 5. Subtracting 2 gives the table row: method 4 uses row 2, and 200, 100, 50 becomes
      // 59.8 + 58.7 + 5.7 = 124.2, rounded to 124.
      const double* w = tones_weights[std::clamp(desaturate_method, 3, 5) - 2];
      grey = round_int(w[0] * r + w[1] * g + w[2] * b);
      break;
    }
  }
  return std::clamp(grey, 0, top);
}

float tones_grey_float(float r, float g, float b) {
  // Unlike the integer version this neither rounds nor limits the result, so float values above 1
  // or below 0 survive. Method 2 has no case of its own here and takes row 0 of the table.
  switch (desaturate_method) {
    case 1: return (r + g + b) / 3.0f;
    case 6: return r * desaturate_weights[0] + g * desaturate_weights[1] + b * desaturate_weights[2];
    default: {
      const double* w = tones_weights[std::clamp(desaturate_method, 2, 5) - 2];
      return float(w[0] * r + w[1] * g + w[2] * b);
    }
  }
}

// The tone factors of the kind at the intensity.
void tones_factors(float f[3]) {
  // Intensity 0 makes all three factors 1 and leaves the colours alone; 255 gives the full cast.
  // Kind 1 lowers red and raises blue, and any other kind does the reverse. At kind 2 and
  // intensity 128, k is about 0.502, so red is multiplied by about 1.089 and blue by about 0.860.
  const float k = float(tonecolors_intensity) / 255.0f;
  if (tonecolors_kind == 1)
    f[0] = 1.0f - 0.1014f * k, f[1] = 1.0f - 0.0062f * k, f[2] = 1.0f + 0.3602f * k;
  else
    f[0] = 1.0f + 0.1765f * k, f[1] = 1.0f - 0.0244f * k, f[2] = 1.0f - 0.2782f * k;
}

// Repeating opens the dialog again on whatever image is current; it starts from the last levels
// because posterize_levels keeps its value.
void posterize_repeat(int32_t) { image_adjust_posterize(current_image); }

void tones_close() {
  close_window(adjust_window);
  preview_end(-1);
}

void desaturate_objects() {
  begin_objects();
  const char* captions[6] = {"Average", "Luminance", "ITU (D65)", "NTSC Specification", "CIE Specification",
                             "Custom weights..."};
  // The radio stores m + 1 in desaturate_method, so the order of the captions must match the case
  // numbers in tones_grey and tones_grey_float.
  for (int32_t m = 0; m < 6; ++m) add_radio(15, 15 + 20 * m, tr(captions[m]), m + 1, &desaturate_method, 0);
  for (int32_t k = 0; k < 3; ++k)
    add_float_spin(25 + 60 * k, 133, 80 + 60 * k, 150, &desaturate_weights[k], 0.0f, 1.0f, 3, 0);
  add_separator(0, -1, -26);
  add_button(-143, -21, -83, -4, tr("OK"), apply_desaturate, tones_default_button);
  add_button(-78, -21, -18, -4, tr("Cancel"), desaturate_cancel, 0);
  end_objects(adjust_window);
}

void posterize_objects() {
  begin_objects();
  add_label(55, 15, tr("Levels:"), text_color, 8);
  add_int_slider(63, 133, 17, &posterize_levels, 2, 256);
  add_int_spin(141, 11, 176, 28, &posterize_levels, 2, 256, 0);
  add_button(53, 35, 113, 52, tr("OK"), apply_posterize, tones_default_button);
  add_button(116, 35, 176, 52, tr("Cancel"), posterize_cancel, 0);
  end_objects(adjust_window);
}

void tonecolors_objects() {
  begin_objects();
  add_label(55, 15, tr("Intensity:"), text_color, 8);
  add_int_slider(63, 133, 17, &tonecolors_intensity, 0, 255);
  add_int_spin(141, 11, -4, 28, &tonecolors_intensity, 0, 255, 0);
  add_radio(50, 36, tr("Cold colors (9300K)"), 1, &tonecolors_kind, 0);
  add_radio(50, 51, tr("Warm colors (5000K)"), 2, &tonecolors_kind, 0);
  add_separator(0, -1, -25);
  add_button(-129, -21, -69, -4, tr("OK"), apply_tonecolors, tones_default_button);
  add_button(-64, -21, -4, -4, tr("Cancel"), tonecolors_cancel, 0);
  end_objects(adjust_window);
}

}  // namespace

// ---- Desaturate ----

void desaturate_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2) {
  const timagerecord* r = image_record(image);
  if (!r || x2 < x1 || !desaturate_accepts(*r)) return;
  const int32_t step = adjust_row_pixel_bytes(*r), n = x2 - x1 + 1;
  uint8_t* p = adjust_dialog_row(image, layer, x1, y, x2);
  for (int32_t i = 0; i < n; ++i) {
    uint8_t* q = p + size_t(i) * step;
    if (r->color_model == color_model_lab) {
      // a and b are signed: neutral is 0 at both depths.
      std::memset(q + r->bytes_per_channel, 0, size_t(2 * r->bytes_per_channel));
    } else if (r->bytes_per_channel == 1) {
      // All three channels are read as arguments before the first one is overwritten. Bytes after
      // them in the pixel, such as transparency, keep their values.
      q[0] = q[1] = q[2] = uint8_t(tones_grey(q[0], q[1], q[2], 255));
    } else if (r->bytes_per_channel == 2) {
      uint16_t v[3];
      // Copied out and back because q is only a byte pointer, with no promise of alignment for
      // wider types.
      std::memcpy(v, q, 6);
      v[0] = v[1] = v[2] = uint16_t(tones_grey(v[0], v[1], v[2], 65535));
      std::memcpy(q, v, 6);
    } else {
      float v[3];
      std::memcpy(v, q, 12);
      v[0] = v[1] = v[2] = tones_grey_float(v[0], v[1], v[2]);
      std::memcpy(q, v, 12);
    }
  }
  layer_put_row(image, layer, x1, y, x2, p);
}

void image_adjust_desaturate(int32_t image, bool) {
  timagerecord* r = adjust_dialog_image(image, false, desaturate_accepts, 0);
  if (!r) return;
  if (r->color_model == color_model_lab) {
    // Every method gives the same neutral a and b: nothing to choose.
    adjust_window = 0;
    // No dialog is opened on this path, yet apply_desaturate passes adjust_window to close_window;
    // clearing it first keeps the handle of an earlier dialog from being used.
    apply_desaturate();
    return;
  }
  adjust_window = adjust_dialog_window(220, 210, tr("Desaturate..."), 0x2081, desaturate_cancel);
  if (!adjust_window) return;
  // The weights are watched along with the method, so editing one starts a new preview pass.
  adjust_dialog_run(image, desaturate_row, nullptr, desaturate_objects, {&desaturate_method},
            {&desaturate_weights[0], &desaturate_weights[1], &desaturate_weights[2]});
}

void apply_desaturate() {
  close_window(adjust_window);
  preview_end(0);
  adjust_apply_rows(adjust_image, desaturate_row, nullptr, tr("desaturate"), tr("Desaturation"));
}

void desaturate_cancel() { tones_close(); }

// ---- Invert ----

void invert_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2) {
  const timagerecord* r = image_record(image);
  tpixellayout layout;
  // pixel_layout is tested last because it needs a valid r; layout is used below only once the
  // call has succeeded.
  if (!r || x2 < x1 || !invert_accepts(*r) || !pixel_layout(r->color_model, r->bytes_per_channel, layout)) return;
  const int32_t step = adjust_row_pixel_bytes(*r), n = x2 - x1 + 1;
  // Every colour byte or word is complemented; the colour channels lie before the transparency.
  const int32_t colour_bytes = layout.color_channels * r->bytes_per_channel;
  uint8_t* p = adjust_dialog_row(image, layer, x1, y, x2);
  for (int32_t i = 0; i < n; ++i) {
    uint8_t* q = p + size_t(i) * step;
    // Complementing byte by byte also serves 16-bit words, whatever their byte order: 0x1234
    // becomes 0xEDCB, which is 65535 - 0x1234.
    for (int32_t b = 0; b < colour_bytes; ++b) q[b] = uint8_t(255 - q[b]);
  }
  layer_put_row(image, layer, x1, y, x2, p);
}

void image_adjust_invert(int32_t image, bool) {
  timagerecord* r = adjust_dialog_image(image, false, invert_accepts, 0);
  if (!r) return;
  adjust_apply_rows(image, invert_row, nullptr, tr("invert"), tr("Inverting"));
}

// ---- Posterize ----

void posterize_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2) {
  const timagerecord* r = image_record(image);
  if (!r || x2 < x1 || !bilevel_accepts(*r)) return;
  // At least 2 levels, so that levels - 1 is never zero as a divisor; at most 256, so that step is
  // never below 1.
  const int32_t levels = std::clamp(posterize_levels, 2, 256);
  const int32_t step = 255 / (levels - 1), count = 255 / step;
  // Spreads the results so that the top one lands on 255. With 10 levels, step is 28 and count 9;
  // multiplying by 28 would end at 252, while k = 28.33 reaches 255.
  const float k = 255.0f / float(count);
  uint8_t table[256];
  // With 16 levels, step and k are both 17, so 100 falls in band 100 / 17 = 5 and becomes 85. With
  // 256 levels the table changes nothing.
  for (int32_t v = 0; v < 256; ++v) table[v] = uint8_t(std::min(255, round_int(float(v / step) * k)));
  const int32_t bpp = adjust_row_pixel_bytes(*r), n = x2 - x1 + 1;
  uint8_t* p = adjust_dialog_row(image, layer, x1, y, x2);
  for (int32_t i = 0; i < n; ++i) {
    uint8_t* q = p + size_t(i) * bpp;
    q[0] = table[q[0]], q[1] = table[q[1]], q[2] = table[q[2]];
  }
  layer_put_row(image, layer, x1, y, x2, p);
}

void image_adjust_posterize(int32_t image) {
  timagerecord* r = adjust_dialog_image(image, false, bilevel_accepts, 0);
  if (!r) return;
  posterize_levels = std::clamp(posterize_levels, 2, 256);
  adjust_window = adjust_dialog_window(190, 80, tr("Posterize"), wf_close | wf_modal, posterize_cancel);
  if (!adjust_window) return;
  adjust_dialog_run(image, posterize_row, nullptr, posterize_objects, {&posterize_levels}, {});
}

void apply_posterize() {
  close_window(adjust_window);
  preview_end(0);
  // The repeat entry is added only when adjust_apply_rows reports success.
  if (adjust_apply_rows(adjust_image, posterize_row, nullptr, tr("posterize"), tr("Posterizing...")))
    add_repeat_action(posterize_repeat, 2, tr("posterize"));
}

void posterize_cancel() { tones_close(); }

// ---- Tone colours ----

void tonecolors_prepare(int32_t image, int32_t) {
  const timagerecord* r = image_record(image);
  // Only 8-bit RGB uses the table; tonecolors_row multiplies deeper channels directly.
  if (!r || r->color_model != color_model_rgb || r->bytes_per_channel != 1) return;
  float f[3];
  tones_factors(f);
  // Three tables of 256 entries lie one after another, red first; tonecolors_row must index them
  // in the same way. The clamp is needed because a factor above 1 can pass 255: 250 times 1.1765
  // is about 294.
  for (int32_t c = 0; c < 3; ++c)
    for (int32_t i = 0; i < 256; ++i)
      adjust_lut[256 * c + i] = uint8_t(std::clamp(round_int(float(i) * f[c]), 0, 255));
}

void tonecolors_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2) {
  const timagerecord* r = image_record(image);
  if (!r || x2 < x1 || !tonecolors_accepts(*r)) return;
  float f[3];
  tones_factors(f);
  const int32_t step = adjust_row_pixel_bytes(*r), n = x2 - x1 + 1;
  uint8_t* p = adjust_dialog_row(image, layer, x1, y, x2);
  for (int32_t i = 0; i < n; ++i) {
    uint8_t* q = p + size_t(i) * step;
    for (int32_t c = 0; c < 3; ++c) {
      if (r->bytes_per_channel == 1) {
        // Relies on tonecolors_prepare having filled the table for the current intensity and kind;
        // f is not used for bytes.
        q[c] = adjust_lut[256 * c + q[c]];
      } else if (r->bytes_per_channel == 2) {
        uint16_t v;
        std::memcpy(&v, q + 2 * c, 2);
        v = uint16_t(std::clamp(round_int(float(v) * f[c]), 0, 65535));
        std::memcpy(q + 2 * c, &v, 2);
      } else {
        float v;
        std::memcpy(&v, q + 4 * c, 4);
        // Only the lower end is limited, so float values brighter than 1 are kept.
        v = std::max(0.0f, v * f[c]);
        std::memcpy(q + 4 * c, &v, 4);
      }
    }
  }
  layer_put_row(image, layer, x1, y, x2, p);
}

void image_adjust_tonecolors(int32_t image) {
  timagerecord* r = adjust_dialog_image(image, false, tonecolors_accepts, 0);
  if (!r) return;
  adjust_window = adjust_dialog_window(195, 120, tr("Tone colors"), wf_close | wf_modal, tonecolors_cancel);
  if (!adjust_window) return;
  adjust_dialog_run(image, tonecolors_row, tonecolors_prepare, tonecolors_objects, {&tonecolors_intensity, &tonecolors_kind},
            {});
}

void apply_tonecolors() {
  close_window(adjust_window);
  // Restoring the rows first keeps the cast from being applied twice: a red of 200 at the default
  // values becomes 218, and a second pass would make it 237.
  preview_end(0);
  adjust_apply_rows(adjust_image, tonecolors_row, tonecolors_prepare, tr("tone colors"), tr("Adjusting color tone"));
}

void tonecolors_cancel() { tones_close(); }
