// The eraser's dabs (see eraser_dabs.h).
#include "tools/paint/eraser_dabs.h"

#include <cstring>

#include "gui/surface/lookup_tables.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "tools/paint/dab_engine.h"
#include "tools/paint/paint_over.h"

namespace {

// The stamp byte of column j (a full-colour stamp by its opacity).
inline int32_t coverage(const tstamp& st, const uint8_t* stamp_row, int32_t j) {
  return st.colour ? 255 - stamp_row[j * 4 + 3] : stamp_row[j];
}

// The layouts whose partly covered pixels the background erase leaves alone.
bool wide_without_rule(const tdabtarget& d) {
  return d.layout.bytes_per_channel == 2 && d.model != color_model_rgb;
}

// Runs the stamp's rows at (x, y) with the pixel procedure; a row is written back when the procedure
// reports a change or always is set.
template <typename tpixelproc>
void stamp_rows(const tstamp& st, const tdabtarget& d, int32_t x, int32_t y, bool always, tpixelproc paint) {
  const int32_t layer = image_table[stroke_image].current_layer;
  const int32_t x0 = x - st.width / 2, y0 = y - st.height / 2, x1 = x0 + st.width - 1;
  const int32_t bpp = d.layout.bytes_per_pixel, step = st.colour ? 4 : 1;
  uint8_t* row = thread_row_buffer();
  for (int32_t r = 0; r < st.height; ++r) {
    const uint8_t* stamp_row = st.pixels + int64_t{r} * st.width * step;
    layer_get_row(stroke_image, layer, x0, y0 + r, x1, row);
    bool changed = false;
    for (int32_t j = 0; j < st.width; ++j) {
      const int32_t k = coverage(st, stamp_row, j);
      if (k != 0 && paint(row + int64_t{j} * bpp, k)) changed = true;
    }
    if (changed || always) layer_put_row(stroke_image, layer, x0, y0 + r, x1, row);
  }
  count_dab();
}

}  // namespace

void dab_eraser(int32_t x, int32_t y) {
  if (repeats_last_dab(x, y)) return;
  tstamp st;
  tdabtarget d;
  if (!active_stamp(st) || !dab_target(stroke_image, d)) return;
  uint8_t background[16];
  active_paint(d, 2, background);
  const int32_t bpp = d.layout.bytes_per_pixel;
  const bool partial = !wide_without_rule(d);
  stamp_rows(st, d, x, y, true, [&](uint8_t* pixel, int32_t k) {
    if (k == 255) {
      std::memcpy(pixel, background, static_cast<size_t>(bpp));
      pixel[d.layout.transparency_offset] = 0;
    } else if (partial) {
      paint_over(d, pixel, background, 255 - k);
    }
    return true;
  });
}

void dab_eraser_transparent(int32_t x, int32_t y) {
  if (repeats_last_dab(x, y)) return;
  tstamp st;
  tdabtarget d;
  if (!active_stamp(st) || !dab_target(stroke_image, d)) return;
  const int32_t to = d.layout.transparency_offset;
  stamp_rows(st, d, x, y, false, [&](uint8_t* pixel, int32_t k) {
    pixel[to] = inverse_multiply_table[255 - pixel[to]][255 - k];
    return true;
  });
}
