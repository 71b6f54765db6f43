// The shared dab machinery and the brush, spray and airbrush dab (see dab_engine.h).
#include "tools/paint/dab_engine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/config/settings_app.h"
#include "app/config/settings_tools.h"
#include "app/resources/brushes.h"
#include "gui/surface/lookup_tables.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "os/rounding.h"
#include "tools/paint/color_sources.h"
#include "tools/paint/paint_over.h"

namespace {

// The weight on the 0..255 scale: full coverage 255 becomes 32 and 128 becomes 16. Repeated dabs
// on one point build up the paint.
constexpr int32_t airbrush_flow = 32;

// The colour a source gives: fixed for the dab, or per pixel from the pattern.
struct tsource {
  int32_t kind;
  uint8_t paint[16];      // the fixed colour
  int32_t ramp_opacity;   // the ramp entry's transparency q (gradient sources)
  // Null means a fixed colour; pixel_paint decides by this.
  const uint8_t* pattern;
  int32_t pattern_w, pattern_h;
};

// Takes what the source needs for this dab; false when the dab paints nothing (no pattern, or a
// stopping ramp past its end).
bool take_source(int32_t kind, const tdabtarget& d, tsource& s) {
  // Besides filling s, this moves the ramp or the random colour on for the next dab, so it must
  // run once per dab and not once per row or pixel.
  s.kind = kind;
  s.ramp_opacity = 0;
  s.pattern = nullptr;
  std::memset(s.paint, 0, sizeof s.paint);
  switch (kind) {
    case paint_mode_color:
      active_paint(d, 1, s.paint);
      return true;
    case paint_mode_pattern:
    case paint_mode_pattern_color:
      return active_pattern_pixels(s.pattern, s.pattern_w, s.pattern_h);
    case paint_mode_gradient:
    case paint_mode_pattern_gradient: {
      // The pattern is fetched first, so a missing one uses up no ramp entry.
      if (kind == paint_mode_pattern_gradient && !active_pattern_pixels(s.pattern, s.pattern_w, s.pattern_h))
        return false;
      // The clamp is needed because a stopped ramp goes on counting past its end.
      const uint8_t* entry = gradient_ramp[std::clamp(ramp_position, 0, gradient_ramp_capacity - 1)];
      std::memcpy(s.paint, entry, 3);
      s.ramp_opacity = entry[3];
      // The entry is copied before the step, so a dab paints with the current one. A stopping ramp
      // reports false on its last entry, and that dab paints nothing.
      return gradient_ramp_step();
    }
    case paint_mode_random_color:
      // Used first and changed afterwards: the first dab of a stroke has the plain stroke colour.
      for (int32_t k = 0; k < 3; ++k) s.paint[k] = static_cast<uint8_t>(random_color[k]);
      color_jitter(random_color[0], random_color[1], random_color[2]);
      return true;
    case source_full_color:
      return true;
    default:
      return false;
  }
}

// The paint of the pixel at image (X, Y): the fixed colour, or the pattern alone or times the fixed
// colour (divided by 256: white times white is 254).
inline const uint8_t* pixel_paint(const tsource& s, int64_t X, int64_t Y, uint8_t* scratch) {
  if (!s.pattern) return s.paint;
  // Tiling is tied to image coordinates, so neighbouring dabs join without seams: at width 8, X =
  // 19 reads column 3. Absolute values keep the index from going negative left of or above the
  // image, where the pattern is mirrored.
  const uint8_t* p = s.pattern + (std::llabs(Y) % s.pattern_h * s.pattern_w + std::llabs(X) % s.pattern_w) * 3;
  if (s.kind == paint_mode_pattern) {
    scratch[0] = p[0], scratch[1] = p[1], scratch[2] = p[2];
    return scratch;
  }
  // The pattern acts only by its brightness here: (200, 100, 60) averages 120, and a colour byte
  // of 255 becomes 255 x 120 >> 8 = 119.
  const int32_t grey = (p[0] + p[1] + p[2]) / 3;
  const uint8_t* base = s.kind == paint_mode_pattern_color ? nullptr : s.paint;
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t c = base ? base[k] : stroke_color[k];
    scratch[k] = static_cast<uint8_t>((c * grey) >> 8);
  }
  return scratch;
}

}  // namespace

bool active_stamp(tstamp& stamp) {
  if (brush_count < 1 || active_brush < 1 || active_brush > brush_count) return false;
  tbrushrecord& b = brush_at(active_brush);
  // The shape is made on first use and may still be absent afterwards, hence the second test. The
  // stamp only borrows the pixels; it is fetched anew for each dab, which lets animbrush_dab swap
  // in a frame for a single one.
  if (!b.pixels) ensure_brush_shape(active_brush);
  if (!b.pixels || b.width < 1 || b.height < 1) return false;
  stamp.pixels = b.pixels;
  stamp.width = b.width;
  stamp.height = b.height;
  stamp.colour = b.colour != 0;
  return true;
}

bool repeats_last_dab(int32_t x, int32_t y) {
  if (x == last_dab_x && y == last_dab_y) return true;
  // The point is kept even if the calling dab then finds nothing to paint on.
  last_dab_x = x;
  last_dab_y = y;
  return false;
}

int32_t fade_amount() {
  if (brush_fadeout == 0) return 0;
  // A brush_fadeout of 5 at a dab_counter of 40 takes 20 off each coverage value.
  return round_int(static_cast<long double>(brush_fadeout) / 10.0L * static_cast<long double>(dab_counter));
}

// A negative spacing counts as 0, so the counter grows by at least 1 and the fade keeps advancing.
void count_dab() { dab_counter += std::max(brush_spacing, 0) + 1; }

void lay_dab(int32_t flow, int32_t source, int32_t x, int32_t y) {
  // The airbrush skips the call altogether, so it neither reads nor changes the remembered point.
  if (flow != flow_airbrush && repeats_last_dab(x, y)) return;
  tstamp st;
  tdabtarget d;
  if (!active_stamp(st) || !dab_target(stroke_image, d)) return;
  const bool four = source != paint_mode_color;
  if (four && !four_byte_rows(d)) return;
  if (source == source_full_color && !st.colour) return;
  tsource s;
  // Comes after the checks above so that a dab refused by them moves neither the ramp nor the
  // random colour.
  if (!take_source(source, d, s)) return;

  const int32_t f = fade_amount();
  const int32_t layer = image_table[stroke_image].current_layer;
  // Width 5 at x = 10 covers 8..12, width 4 covers 8..11.
  const int32_t x0 = x - st.width / 2, y0 = y - st.height / 2, x1 = x0 + st.width - 1;
  const int32_t bpp = d.layout.bytes_per_pixel;
  const int32_t stamp_step = st.colour ? 4 : 1;
  const bool ramp = source == paint_mode_gradient || source == paint_mode_pattern_gradient;
  uint8_t* row = thread_row_buffer();
  uint8_t scratch[16] = {};
  for (int32_t r = 0; r < st.height; ++r) {
    const uint8_t* stamp_row = st.pixels + int64_t{r} * st.width * stamp_step;
    bool covered = false;
    for (int32_t j = 0; j < st.width && !covered; ++j)
      covered = st.colour ? stamp_row[j * 4 + 3] != 255 : stamp_row[j] != 0;
    // An empty stamp row saves both the read and the write of the image row.
    if (!covered) continue;
    const int32_t y_row = y0 + r;
    layer_get_row(stroke_image, layer, x0, y_row, x1, row);
    for (int32_t j = 0; j < st.width; ++j) {
      int32_t c;
      const uint8_t* own = nullptr;
      if (st.colour) {
        own = stamp_row + j * 4;
        if (own[3] == 255) continue;
        c = 255 - own[3];
      } else {
        c = stamp_row[j];
      }
      if (c == 0) continue;
      // The draw comes after the test for 0, so uncovered pixels use up no random numbers.
      if (flow == flow_spray) c = 255 - inverse_multiply_table[c][random_byte()];
      else if (flow == flow_airbrush) c = 255 - inverse_multiply_table[c][airbrush_flow];
      // The entry holds a transparency, so its complement is the weight: c = 200 with an entry of
      // 55 gives round(200 x 200 / 255) = 157.
      if (ramp && s.ramp_opacity != 0) c = 255 - inverse_multiply_table[c][255 - s.ramp_opacity];
      // The fade is subtracted after the weighting, not multiplied in: at f = 50 a value of 150
      // drops to 100, while 30 drops to 0 and the pixel is skipped, so soft edges vanish first.
      if (f != 0) c = std::max(0, c - f);
      const int32_t t = 255 - c;
      if (t == 255) continue;
      uint8_t* pixel = row + int64_t{j} * bpp;
      if (source == source_full_color) {
        // The stamp pixel's own transparency is already contained in t through c.
        paint_over4(pixel, own, t);
      } else if (four) {
        paint_over4(pixel, pixel_paint(s, int64_t{x0} + j, y_row, scratch), t);
      } else {
        paint_over(d, pixel, s.paint, t);
      }
    }
    layer_put_row(stroke_image, layer, x0, y_row, x1, row);
  }
  count_dab();
}
