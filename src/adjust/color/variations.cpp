// The Variations dialog (see variations.h).
#include "adjust/color/variations.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "adjust/tones/adjust_apply.h"
#include "adjust/tones/adjust_dialogs.h"
#include "adjust/tones/live_preview.h"
#include "app/ui/interface_colors.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/lines.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/colors.h"
#include "gui/surface/lookup_tables.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/translation.h"
#include "color/pixel_helpers.h"

// Shows nine thumbnails of the layer and turns clicks on them into three channel factors that are
// multiplied into the image. image_variations copies the layer, sizes the thumbnails to fit,
// builds the window and starts the live preview, which is given variations_row to run.
// click_variations changes the factors and asks for a redraw, and paint_variations then draws the
// grid again from the copy, not from the image, so the live preview does not feed back into the
// thumbnails. Both ways out close the window, free the copy and end the preview; OK then runs
// variations_row for good.
float variations_factors[3] = {1.0f, 1.0f, 1.0f};
int32_t variations_amount = 64;
int32_t variations_tone = 4;
int32_t variations_step = 1, variations_thumb_width = 1, variations_thumb_height = 1;
// 0 means no copy is held. The dialog owns the buffer from image_variations until
// variations_free_copy, which resets the handle so that a second call does nothing.
tvbufferhandle variations_copy = 0;
int32_t variations_copy_width = 0;
int32_t variations_window = 0;

namespace {

const char* const variations_captions[10] = {"",        "Cyan",  "Lighten", "Red",    "Magenta",
                                             "",        "Green", "Yellow",  "Darken", "Blue"};
// Which factors thumbnail k raises (+1), lowers (-1) or resets (the centre).
constexpr int8_t variations_moves[10][3] = {{0, 0, 0}, {0, 1, 1}, {1, 1, 1}, {1, 0, 0}, {1, 0, 1},
                                            {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {-1, -1, -1}, {0, 0, 1}};
constexpr int32_t variations_centre = 5;

// Scratch rows of the paint: a thumbnail row of the copy and its screen pixels.
std::vector<uint8_t> variations_source_row;
std::vector<uint8_t> variations_thumb_row;
std::vector<uint8_t> variations_screen_row;

float variations_step_amount() { return float(variations_amount) / 255.0f; }

// Nearest, ties to even (the default rounding mode), clamped to a byte.
uint8_t variations_clamp(float v) {
  if (!(v == v)) return 0;
  // The inner clamp brings the value into a range lrintf can convert, and the outer one takes off
  // the spare level: 300 becomes 256 and then 255.
  return uint8_t(std::clamp(std::lrintf(std::clamp(v, -1.0f, 256.0f)), 0L, 255L));
}

void variations_free_copy() {
  if (variations_copy) vbuffer_free(variations_copy);
  variations_copy = 0;
}

void variations_objects(int32_t tw, int32_t th) {
  const int32_t xr = 3 * tw + 14, yr = 3 * th + 14;
  // The captions of the bottom row lie below yr: the area reaches them.
  const int32_t area_bottom = std::max(yr, 4 + 2 * (th + 13) + th + 14);
  begin_objects();
  add_paint_area(2, 4, xr, area_bottom, paint_variations);
  add_mouse_area(2, 4, xr, area_bottom, click_variations);
  add_button(xr, 5, -4, 22, tr("OK"), apply_variations, 1);
  add_button(xr, 25, -4, 42, tr("Cancel"), variations_cancel, 0);
  add_radio(xr + 3, 60, tr("Shadows"), 1, &variations_tone, 0);
  add_radio(xr + 3, 75, tr("Midtones"), 2, &variations_tone, 0);
  add_radio(xr + 3, 90, tr("Hilights"), 3, &variations_tone, 0);
  add_radio(xr + 3, 110, tr("Colorize"), 4, &variations_tone, 0);
  add_label(xr, 140, tr("Amount:"), text_color, 0);
  add_int_slider(xr + 3, -7, 155, &variations_amount, 0, 511);
  for (int32_t c = 0; c < 3; ++c)
    add_float_spin(xr + 3, 180 + 20 * c, -4, 197 + 20 * c, &variations_factors[c], 0.0f, 500.0f, 2, 0);
  end_objects(variations_window);
}

}  // namespace

void variations_thumbnail_size(int32_t width, int32_t height, int32_t& s, int32_t& tw, int32_t& th) {
  s = 1;
  for (;;) {
    tw = width / s, th = height / s;
    // For 3000 x 2000 pixels, step 15 gives 200 x 133 and (200 + 3) * 3 = 609 is too wide; step 16
    // gives 187 x 125, which fits with 570 by 384.
    if ((tw + 3) * 3 <= 600 && (th + 3) * 3 <= 400) break;
    ++s;
  }
  // A long thin image can divide down to 0 on its short side: 20000 x 50 stops at step 102 with
  // 196 x 0, which becomes 196 x 1.
  tw = std::max(tw, 1), th = std::max(th, 1);
}

void variations_tone_table(int32_t tone, uint8_t table[256]) {
  static const int32_t points[4][8] = {{0, 255, 85, 255, 170, 128, 255, 0},
                                       {0, 0, 85, 255, 170, 255, 255, 0},
                                       {0, 0, 85, 128, 170, 255, 255, 255},
                                       {}};
  // The identity goes in first, so tone 4 and values out of range leave with it and only 1 to 3
  // have it replaced by a curve.
  for (int32_t i = 0; i < 256; ++i) table[i] = uint8_t(i);
  if (tone < 1 || tone > 3) return;
  const int32_t* p = points[tone - 1];
  bezier_curve_table(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], table);
}

void variations_apply_thumbnail(int32_t k) {
  if (k < 1 || k > 9) return;
  const float a = variations_step_amount();
  for (int32_t c = 0; c < 3; ++c) {
    if (k == variations_centre) variations_factors[c] = 1.0f;
    else variations_factors[c] += a * float(variations_moves[k][c]);
  }
}

void variations_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2) {
  if (x2 < x1) return;
  uint8_t* row = adjust_dialog_row(image, layer, x1, y, x2);
  for (uint8_t* p = row; p < row + size_t(x2 - x1 + 1) * 4; p += 4)
    for (int32_t c = 0; c < 3; ++c) p[c] = variations_clamp(float(p[c]) * variations_factors[c]);
  layer_put_row(image, layer, x1, y, x2, row);
}

void click_variations(int32_t x, int32_t y) {
  const int32_t tw = variations_thumb_width, th = variations_thumb_height;
  int32_t k = 0;
  // Columns repeat every tw + 3 pixels and rows every th + 13, as in paint_variations. With 187 x
  // 125 thumbnails, a click at (200, 150) falls in column 190 to 377 and row 138 to 263, so k is
  // 5, the centre; in a gap k stays 0 and nothing changes.
  for (int32_t i = 0; i < 3 && !k; ++i)
    for (int32_t j = 0; j < 3 && !k; ++j)
      if (x >= j * (tw + 3) && x <= j * (tw + 3) + tw && y >= i * (th + 13) && y <= i * (th + 13) + th)
        k = 3 * i + j + 1;
  if (k) {
    variations_apply_thumbnail(k);
    if (window_in_use(variations_window)) redraw_window(variations_window);
  }
  // Waiting for the release makes one press count as one step however long it is held.
  wait_seen_button_up(1);
}

void paint_variations(int32_t x1, int32_t y1, int32_t, int32_t) {
  if (!variations_copy) return;
  uint8_t tone[256];
  variations_tone_table(variations_tone, tone);
  const int32_t s = variations_step, tw = variations_thumb_width, th = variations_thumb_height;
  // Offsets assume 4 bytes per pixel, which the bpp used to fill the copy has to match.
  const int32_t row_bytes = variations_copy_width * 4;
  // Each thumbnail's three factors, worked out once per paint (single precision as the rows use).
  float factors[10][3];
  const float a = variations_step_amount();
  for (int32_t k = 1; k <= 9; ++k)
    for (int32_t c = 0; c < 3; ++c) {
      const int8_t move = variations_moves[k][c];
      factors[k][c] = variations_factors[c] * (move > 0 ? 1.0f + a : move < 0 ? 1.0f - a : 1.0f);
    }
  variations_source_row.resize(size_t(row_bytes));
  variations_thumb_row.resize(size_t(tw) * 4);  // the sampled pixels and their weights
  // One buffer holds the image header followed by its single row of pixels. line points into it,
  // so the vector must not be resized again during the paint.
  variations_screen_row.resize(sizeof(timagebuffer) + size_t(tw) * 4 + 16);
  std::vector<uint8_t> shown(size_t(tw) * 3);
  timagebuffer* line = reinterpret_cast<timagebuffer*>(variations_screen_row.data());
  line->width = tw, line->height = 1;
  auto convert = interface_convert_row ? interface_convert_row : primitive_table.rgb_row_to_pixels;
  // Row by row of the copy: each sampled row is read and weighed once for all nine thumbnails.
  for (int32_t r = 0; r < th; ++r) {
    // Sampling takes every s-th pixel of every s-th row without averaging: with s = 16, thumbnail
    // row 2 is row 32 of the copy.
    vbuffer_read(variations_copy, int64_t(r) * s * row_bytes, variations_source_row.data(), row_bytes);
    for (int32_t c = 0; c < tw; ++c) {
      const uint8_t* o = &variations_source_row[size_t(c) * s * 4];
      uint8_t* q = &variations_thumb_row[size_t(c) * 4];
      q[0] = o[0], q[1] = o[1], q[2] = o[2];
      const int32_t l = std::clamp(int32_t(std::lrintf(0.2126f * o[0] + 0.7152f * o[1] + 0.0722f * o[2])), 0, 255);
      // The weight works like a transparency for the change: under Colorize the table is the
      // identity, so luminance 255 gives 0, the full change, and luminance 0 gives 255, none.
      q[3] = tone[255 - l];
    }
    for (int32_t k = 1; k <= 9; ++k) {
      const int32_t x = x1 + ((k - 1) % 3) * (tw + 3), y = y1 + ((k - 1) / 3) * (th + 13);
      const float* f = factors[k];
      for (int32_t c = 0; c < tw; ++c) {
        const uint8_t* q = &variations_thumb_row[size_t(c) * 4];
        uint8_t* out = &shown[size_t(c) * 3];
        for (int32_t ch = 0; ch < 3; ++ch) {
          // The centre shows the copy as it is.
          const int32_t n = k == variations_centre ? q[ch] : std::clamp(int32_t(std::lrintf(float(q[ch]) * f[ch])), 0, 255);
          out[ch] = uint8_t(q[ch] + alpha_entry(q[3], n - q[ch]));
        }
      }
      convert(shown.data(), 3, tw, line->pixels());
      // The clip leaves a one-pixel edge free for the black frame drawn after the rows.
      push_clip(x + 1, y + 1, x + tw - 2, y + th - 2);
      put_image_clipped(x, y + r, line);
      pop_clip();
    }
  }
  const int32_t face = current_face;
  for (int32_t k = 1; k <= 9; ++k) {
    const int32_t x = x1 + ((k - 1) % 3) * (tw + 3), y = y1 + ((k - 1) / 3) * (th + 13);
    draw_rectangle(x, y, x + tw - 1, y + th - 1, pack_color(0, 0, 0));
    current_face = 6;
    draw_text(x, y + th + 1, tr(variations_captions[k]), text_color);
  }
  current_face = face;
}

void image_variations(int32_t image) {
  timagerecord* r = adjust_dialog_image(image, false, bilevel_accepts, 0);
  if (!r || window_in_use(variations_window)) return;
  const int32_t w = r->width, h = r->height, bpp = adjust_row_pixel_bytes(*r);
  variations_free_copy();
  if (!vbuffer_alloc(variations_copy, int64_t(w) * h * bpp, w * bpp)) {
    variations_copy = 0;
    return;
  }
  variations_copy_width = w;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = adjust_dialog_row(image, r->current_layer, 0, y, w - 1);
    vbuffer_write(row, int64_t(w) * bpp, variations_copy, int64_t(y) * w * bpp);
  }
  for (float& f : variations_factors) f = 1.0f;
  variations_amount = 64;
  variations_tone = 4;
  variations_thumbnail_size(w, h, variations_step, variations_thumb_width, variations_thumb_height);
  const int32_t tw = variations_thumb_width, th = variations_thumb_height;
  variations_window = adjust_dialog_window((tw + 3) * 3 + 80, (th + 3) * 3 + 55, tr("Variations..."),
                                           wf_close | wf_modal, variations_cancel);
  if (!variations_window) {
    variations_free_copy();
    return;
  }
  variations_objects(tw, th);
  show_window(variations_window);
  const int32_t window = variations_window;
  preview_begin(image, variations_row, nullptr, window);
  // Each factor is registered by address, so click_variations and the spins need not call the
  // preview themselves.
  for (float& f : variations_factors) preview_watch(&f, 4);
  preview_watch(&variations_tone, 2);
  preview_run(window);
}

void apply_variations() {
  close_window(variations_window);
  variations_free_copy();
  // The preview ends before adjust_apply_rows runs the same row procedure, so the two do not work
  // on the layer at once.
  preview_end(0);
  adjust_apply_rows(adjust_image, variations_row, nullptr, tr("Variations"), tr("Adjusting curves"));
}

void variations_cancel() {
  close_window(variations_window);
  variations_free_copy();
  preview_end(-1);
}
