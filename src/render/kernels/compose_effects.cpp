// The row steps around the compose rows: a layer's live effects over its row, and the red tint that
// shows the selection while it is being edited.
#include <cstring>
#include <vector>

#include "gui/surface/colors.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "render/kernels/compose_rows.h"

void apply_liveeffects_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t count, uint8_t* layer_row,
                           uint8_t* composite_row) {
  const tlayerrecord* l = image_layer(image, layer);
  if (!l || count <= 0) return;
  const int32_t lx = x1 - l->x, ly = y - l->y;
  for (int32_t e = 1;; ++e) {
    // Read afresh each time: an effect's row procedure may not move the list, but nothing here
    // keeps a pointer across its call.
    l = image_layer(image, layer);
    if (!l || !l->effects || e > l->effect_count) break;
    const teffectrecord& fx = l->effects[e - 1];
    if (fx.enabled != 0 && fx.row) fx.row(image, layer, e, lx, ly, count, layer_row, composite_row);
  }
}

namespace {

// The tint of a selection byte: the transparency with which red is laid over the pixel.
inline int32_t tint_transparency(uint8_t s) { return (255 - s) >> 1; }

thread_local std::vector<uint8_t> selection_bytes;

}  // namespace

void selection_tint(int32_t image, int32_t x1, int32_t y, int32_t count, uint8_t* composite_row) {
  const timagerecord* r = image_record(image);
  if (!r || count <= 0 || r->color_model != color_model_rgb || r->bytes_per_channel != 1) return;
  if (selection_bytes.size() < static_cast<size_t>(count)) selection_bytes.resize(static_cast<size_t>(count));
  uint8_t* s = selection_bytes.data();
  selection_get_row(image, x1, y, x1 + count - 1, s);
  static const uint8_t red[4] = {255, 0, 0, 0};
  const int64_t step = r->bytes_per_pixel;
  for (int32_t i = 0; i < count; ++i) lay_rgb8_pixel(composite_row + i * step, red, tint_transparency(s[i]));
}

void selection_tint_display(uint8_t* pixels, const uint8_t* selection, int32_t count) {
  // Display pixels are blue, green, red and opaque: red (0, 0, 255 in that order) is laid over them
  // by its opacity alone.
  for (int32_t i = 0; i < count; ++i, pixels += 4) {
    const int32_t k = tint_transparency(selection[i]);
    pixels[0] = static_cast<uint8_t>(pixels[0] + alpha_entry(k, -pixels[0]));
    pixels[1] = static_cast<uint8_t>(pixels[1] + alpha_entry(k, -pixels[1]));
    pixels[2] = static_cast<uint8_t>(pixels[2] + alpha_entry(k, 255 - pixels[2]));
  }
}
