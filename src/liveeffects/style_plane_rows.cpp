// The row procedures of the plane-based layer styles (see style_kinds.h): each colours a run of the
// layer's pixels from its plane, laid behind or over the pixels, inside the layer's own rectangle
// only. A row whose effect has no plane yet draws nothing.
#include <algorithm>
#include <vector>

#include "gui/surface/lookup_tables.h"
#include "image/records/images.h"
#include "liveeffects/liveeffects.h"
#include "liveeffects/style_compose.h"
#include "liveeffects/style_kinds.h"
#include "os/rounding.h"

namespace {

// What a row reads of its effect: the plane with its size, and the run cut to the layer and to the
// plane shifted by the offset. first is the first pixel of the run to change, count how many.
struct tstylerun {
  tvbufferhandle plane = 0;
  int32_t width = 0, height = 0;
  int32_t first = 0, count = 0;
  std::vector<uint8_t> values;  // plane bytes of the pixels first .. first + count - 1
};

// Reads plane row y + dy for the pixels x .. x + count - 1 of layer row y shifted by dx; false when
// nothing of the run lies both on the layer and on the plane.
bool style_rows_read(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y, int32_t count, int32_t dx,
                     int32_t dy, tstylerun& run) {
  if (!style_layout_ok(image)) return false;
  run.plane = get_effect_param(image, layer, effect, style_entry_plane);
  run.width = get_effect_param(image, layer, effect, style_entry_width);
  run.height = get_effect_param(image, layer, effect, style_entry_height);
  if (!run.plane || y < 0 || y >= run.height || y + dy < 0 || y + dy >= run.height) return false;
  // Pixels of the run on the layer and whose shifted position lies on the plane.
  const int64_t lo = std::max<int64_t>({int64_t(x), 0, int64_t(-dx)});
  const int64_t hi = std::min<int64_t>({int64_t(x) + count - 1, int64_t(run.width) - 1, int64_t(run.width) - 1 - dx});
  if (lo > hi) return false;
  run.first = int32_t(lo - x);
  run.count = int32_t(hi - lo + 1);
  run.values.resize(size_t(run.count));
  return vbuffer_read(run.plane, int64_t(y + dy) * run.width + lo + dx, run.values.data(), run.count);
}

// The plane value moved by the spread: the coverage 255 - v grows by the factor 1 + s / 50 (kept a
// byte, also for a spread far outside the dialog's range that a file may carry: the coverage is
// held to 0..255 before the subtraction, which would otherwise overflow).
inline int32_t style_rows_spread(float factor, int32_t v) {
  if (factor == 1.0f) return v;
  return 255 - int32_t(round_even_clamped(static_cast<long double>(factor * float(255 - v)), 0, 255));
}

void style_rows_colour(int32_t image, int32_t layer, int32_t effect, int32_t first_setting, uint8_t c[3]) {
  for (int32_t i = 0; i < 3; ++i) c[i] = uint8_t(std::clamp(style_setting(image, layer, effect, first_setting + i), 0, 255));
}

enum tstylerowmode { style_row_shadow_behind, style_row_shadow_over, style_row_glow_behind, style_row_glow_over };

// The shadows and glows: the plane value, moved by the spread, gives the effect's transparency (the
// shadows through their opacity), laid behind (drop shadow, outer glow) or over (inner ones).
void style_rows_blurred(tstylerowmode mode, int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y,
                        int32_t count, void* pixels) {
  const bool shadow = mode == style_row_shadow_behind || mode == style_row_shadow_over;
  const int32_t dx = shadow ? get_effect_param(image, layer, effect, 8) : 0;
  const int32_t dy = shadow ? get_effect_param(image, layer, effect, 9) : 0;
  tstylerun run;
  if (!style_rows_read(image, layer, effect, x, y, count, dx, dy, run)) return;
  uint8_t c[3];
  style_rows_colour(image, layer, effect, 1, c);
  const float factor = 1.0f + float(style_setting(image, layer, effect, 6)) / 50.0f;
  const int32_t op = std::clamp(get_effect_param(image, layer, effect, 7), 0, 255);
  uint8_t* p = static_cast<uint8_t*>(pixels) + size_t(run.first) * 4;
  for (int32_t i = 0; i < run.count; ++i, p += 4) {
    const int32_t v = style_rows_spread(factor, run.values[size_t(i)]);
    const int32_t t = shadow ? transparency_table[255 - v][op] : v;
    if (mode == style_row_shadow_behind || mode == style_row_glow_behind) style_behind(p, c, t);
    else style_over(p, c, t);
  }
}

// A plane byte at (x, y), 255 off the plane.
inline uint8_t style_rows_sample(const std::vector<uint8_t>& row, int32_t lo, int32_t x) {
  return x >= lo && x < lo + int32_t(row.size()) ? row[size_t(x - lo)] : 255;
}

}  // namespace

void effect_dropshadow_row(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y, int32_t count,
                           void* pixels, void*) {
  style_rows_blurred(style_row_shadow_behind, image, layer, effect, x, y, count, pixels);
}
void effect_innershadow_row(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y, int32_t count,
                            void* pixels, void*) {
  style_rows_blurred(style_row_shadow_over, image, layer, effect, x, y, count, pixels);
}
void effect_outerglow_row(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y, int32_t count,
                          void* pixels, void*) {
  style_rows_blurred(style_row_glow_behind, image, layer, effect, x, y, count, pixels);
}
void effect_innerglow_row(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y, int32_t count,
                          void* pixels, void*) {
  style_rows_blurred(style_row_glow_over, image, layer, effect, x, y, count, pixels);
}

// Light from one side, shade from the other: the difference of the plane at -d and +d along the
// angle, scaled by the opacity, is added to the colour.
void effect_bevel_row(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y, int32_t count, void* pixels,
                      void*) {
  tstylerun run;
  // The run on the layer, without an offset: the two samples are read separately.
  if (!style_rows_read(image, layer, effect, x, y, count, 0, 0, run)) return;
  const int32_t dx = get_effect_param(image, layer, effect, 7), dy = get_effect_param(image, layer, effect, 8);
  const int32_t op = std::clamp(style_percent_to_byte(style_setting(image, layer, effect, 3)), 0, 255);
  const int32_t lo = x + run.first, hi = lo + run.count - 1;
  // Plane rows y - dy and y + dy over the columns the samples reach, 255 off the plane.
  std::vector<uint8_t> rows[2];
  int32_t starts[2];
  for (int32_t k = 0; k < 2; ++k) {
    const int32_t sx = k == 0 ? -dx : dx, sy = k == 0 ? -dy : dy;
    const int32_t py = y + sy, a = std::max(lo + sx, 0), b = std::min(hi + sx, run.width - 1);
    starts[k] = a;
    if (py < 0 || py >= run.height || a > b) continue;
    rows[k].resize(size_t(b - a + 1));
    vbuffer_read(run.plane, int64_t(py) * run.width + a, rows[k].data(), b - a + 1);
  }
  uint8_t* p = static_cast<uint8_t*>(pixels) + size_t(run.first) * 4;
  for (int32_t px = lo; px <= hi; ++px, p += 4) {
    if (p[3] == 255) continue;
    const int32_t a = style_rows_sample(rows[0], starts[0], px - dx), b = style_rows_sample(rows[1], starts[1], px + dx);
    const int32_t d = (255 - transparency_table[a][op]) - (255 - transparency_table[b][op]);
    if (d == 0) continue;
    for (int32_t i = 0; i < 3; ++i) p[i] = uint8_t(std::clamp(p[i] + d, 0, 255));
  }
}

void effect_stroke_row(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y, int32_t count, void* pixels,
                       void*) {
  const int32_t style = style_setting(image, layer, effect, 5);
  if (style != 1 && style != 2) return;
  tstylerun run;
  if (!style_rows_read(image, layer, effect, x, y, count, 0, 0, run)) return;
  uint8_t c[3];
  style_rows_colour(image, layer, effect, 2, c);
  const int32_t op = std::clamp(style_percent_to_byte(style_setting(image, layer, effect, 1)), 0, 255);
  uint8_t* p = static_cast<uint8_t*>(pixels) + size_t(run.first) * 4;
  for (int32_t i = 0; i < run.count; ++i, p += 4) {
    const int32_t t = transparency_table[255 - run.values[size_t(i)]][op];
    if (style == 1) style_over(p, c, t);
    else style_behind(p, c, t);
  }
}
