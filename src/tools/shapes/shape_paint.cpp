// The paint of the filled shapes and its row loop over a coverage mask.
#include "tools/shapes/shape_paint.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/config/active_colors.h"
#include "app/config/settings_tools.h"
#include "gui/surface/lookup_tables.h"
#include "image/records/rows.h"
#include "os/rounding.h"
#include "tools/paint/color_sources.h"
#include "tools/paint/paint_state.h"

// Lays a coverage mask over the current layer in the foreground colour or the tiled pattern.
// paint_coverage picks the paint once, cuts the mask to the image, then reads, blends and writes
// back one row at a time. With a pattern, each covered pixel replaces the first three paint bytes
// through this method. It makes no undo step and no re-rendering of its own.
void tpatternsource::pixel(int32_t x, int32_t y, uint8_t* paint) const {
  // Widened to 64 bits so that the absolute value of the lowest int32 fits. The tiling mirrors at
  // zero: with width 8, x = -3 and x = 11 both take column 3.
  const int64_t px = std::llabs(int64_t{x}) % width, py = std::llabs(int64_t{y}) % height;
  std::memcpy(paint, pixels + (py * width + px) * 3, 3);
}

bool pattern_source(tpatternsource& source) {
  return active_pattern_pixels(source.pixels, source.width, source.height);
}

bool is_rgb8_rows(const tdabtarget& target) { return four_byte_rows(target) && target.model == color_model_rgb; }

// Always writes 16 bytes, whatever the pixel size, so the caller's buffer must hold that many.
void foreground_paint(const tdabtarget& target, uint8_t* paint) {
  tcolorvalue v{};
  get_active_color(1, target.model, target.layout.bytes_per_channel, v);
  std::memcpy(paint, v.bytes, 16);
}

void paint_coverage(int32_t image, int32_t x0, int32_t y0, int32_t width, int32_t height, const uint8_t* mask,
                    int32_t opacity, tpatternrule rule) {
  tdabtarget target;
  const timagerecord* r = image_record(image);
  if (!r || !mask || width < 1 || height < 1 || !dab_target(image, target)) return;
  uint8_t paint[16];
  foreground_paint(target, paint);
  tpatternsource pattern;
  const bool pattern_allowed = rule == paint_four_byte_pattern ? four_byte_rows(target)
                               : rule == paint_rgb8_pattern    ? is_rgb8_rows(target)
                                                               : false;
  const bool use_pattern = pattern_allowed && paint_mode == paint_mode_pattern && pattern_source(pattern);
  // Opacity 40 makes op 102; full coverage then leaves transparency 153, and coverage 128 leaves
  // 204.
  const int32_t op = 255 - percent_to_transparency(opacity);
  const int32_t bpp = target.layout.bytes_per_pixel, layer = r->current_layer;
  // Only the columns and rows of the image can change; the mask may reach beyond them.
  const int32_t c1 = std::max(x0, 0), c2 = static_cast<int32_t>(std::min<int64_t>(int64_t{x0} + width - 1, r->width - 1));
  const int32_t r1 = std::max(y0, 0), r2 = static_cast<int32_t>(std::min<int64_t>(int64_t{y0} + height - 1, r->height - 1));
  if (c1 > c2 || r1 > r2) return;
  const bool rgb8 = is_rgb8_rows(target);
  std::vector<uint8_t> row(static_cast<size_t>(c2 - c1 + 1) * bpp);
  for (int32_t y = r1; y <= r2; ++y) {
    // The mask is indexed from its own corner: with x0 = -5 the first image column reads the sixth
    // byte of the mask row.
    const uint8_t* m = mask + static_cast<size_t>(y - y0) * width + (c1 - x0);
    layer_get_row(image, layer, c1, y, c2, row.data());
    for (int32_t x = c1; x <= c2; ++x) {
      const int32_t coverage = m[x - c1];
      if (coverage == 0) continue;
      if (use_pattern) pattern.pixel(x, y, paint);
      paint_pixel(target, rgb8, row.data() + static_cast<size_t>(x - c1) * bpp, paint, inverse_multiply_table[op][coverage]);
    }
    layer_put_row(image, layer, c1, y, c2, row.data());
  }
}
