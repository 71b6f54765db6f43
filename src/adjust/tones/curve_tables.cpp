// The curves' tables: the spline through five points, the point sets, the row procedure and an
// adjustment layer's settings (see curves.h).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "adjust/tones/adjust_globals.h"
#include "adjust/tones/curves.h"
#include "gui/surface/lookup_tables.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "os/memory.h"
#include "os/rounding.h"

// Turns the dragged points into 256-entry lookup tables and runs pixel rows through them. Points
// and smoothing are shared globals: the dialog edits them, curves_build_table makes one set's
// table from them, and curves_prepare rebuilds all five tables before curves_row reads them. For
// an adjustment layer the same state is copied to and from the settings of its first effect.
// curves_row never builds a table itself, so the prepare step has to come first whenever a point
// or the smoothing has changed.
int32_t curves_points[5][3][2] = {};
int32_t curves_smoothing = 100;
int32_t curves_channel = 1;
uint8_t curves_tables[5][256] = {};
void (*draw_histogram_hook)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t transparency,
                            int32_t channel) = nullptr;

namespace {

// Layout of the settings: 0..255 the chosen table, 256 the channel, 257..272 the outer points,
// 273..280 the middle points, 281 the smoothing. The shorter form stops before the middle points.
constexpr int32_t curves_setting_count = 282;
constexpr int32_t curves_old_setting_count = 273;

struct tcurvepoint {
  float x, y;
};

float curves_length(tcurvepoint a, tcurvepoint b) { return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)); }
tcurvepoint curves_mid(tcurvepoint a, tcurvepoint b) { return {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f}; }
// The ratio of the lengths; coincident points (both lengths 0) take the middle.
float curves_ratio(float a, float b) { return a + b == 0.0f ? 0.5f : a / (a + b); }

// The segment P -> Q with O before P and R after Q.
void curves_segment(tcurvepoint o, tcurvepoint p, tcurvepoint q, tcurvepoint r, float tension, uint8_t* table) {
  // Each handle comes from the midpoints of neighbouring sides, split in the ratio of the side
  // lengths, then moved so that it starts at P or Q. With evenly spaced points on a line, such as
  // (0,0), (64,64), (128,128), the split point falls on P itself and the handle lands on m2, here
  // (96,96).
  const tcurvepoint m1 = curves_mid(o, p), m2 = curves_mid(p, q), m3 = curves_mid(q, r);
  const float k1 = curves_ratio(curves_length(o, p), curves_length(p, q));
  const float k2 = curves_ratio(curves_length(p, q), curves_length(q, r));
  const tcurvepoint b1{m1.x + (m2.x - m1.x) * k1, m1.y + (m2.y - m1.y) * k1};
  const tcurvepoint b2{m2.x + (m3.x - m2.x) * k2, m2.y + (m3.y - m2.y) * k2};
  // Tension scales the handle's distance from its end point: at 0 the handles sit on P and Q,
  // which makes the segment straight.
  const int32_t c1x = round_int(p.x + (m2.x - b1.x) * tension), c1y = round_int(p.y + (m2.y - b1.y) * tension);
  const int32_t c2x = round_int(q.x + (m2.x - b2.x) * tension), c2y = round_int(q.y + (m2.y - b2.y) * tension);
  bezier_curve_table(int32_t(p.x), int32_t(p.y), c1x, c1y, c2x, c2y, int32_t(q.x), int32_t(q.y), table);
}

// Returns null for anything but an adjustment layer with at least one effect. The settings pointer
// and their count are not covered, so callers check those themselves.
teffectrecord* curves_effect(int32_t image, int32_t layer) {
  tlayerrecord* l = image_layer(image, layer);
  if (!l || l->kind != layer_kind_adjustment || l->effect_count < 1 || !l->effects) return nullptr;
  return &l->effects[0];
}

// Where a set's values lie in the settings: P1 x, P1 y, P3 x, P3 y from 257 + 4 (set - 1), and P2
// x, y from 273 + 2 (set - 1).
int32_t curves_outer_index(int32_t set) { return 257 + 4 * (set - 1); }
// Four sets fit: set 4 has its outer values at 269..272 and its middle ones at 279 and 280,
// directly before the smoothing at 281. A fifth set would run into the next block.
int32_t curves_middle_index(int32_t set) { return 273 + 2 * (set - 1); }

// Row buffer kept between calls so that a row does not allocate each time. It only grows, and its
// sharing is why curves_row must stay on one thread.
std::vector<uint8_t> curves_scratch;

}  // namespace

void spline_curve_table(int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t xc, int32_t yc, int32_t xd,
                        int32_t yd, int32_t xe, int32_t ye, float tension, uint8_t* table) {
  const tcurvepoint a{float(xa), float(ya)}, b{float(xb), float(yb)}, c{float(xc), float(yc)};
  const tcurvepoint d{float(xd), float(yd)}, e{float(xe), float(ye)};
  // The end points are passed twice because they have no neighbour outside. The zero length gives
  // a ratio of 0, so the handle at A points straight towards B.
  curves_segment(a, a, b, c, tension, table);
  curves_segment(a, b, c, d, tension, table);
  curves_segment(b, c, d, e, tension, table);
  curves_segment(c, d, e, e, tension, table);
}

void curves_default_points() {
  for (auto& set : curves_points)
    for (int32_t p = 0; p < 3; ++p) set[p][0] = set[p][1] = 64 * (p + 1);
}

// Channels 2..5 give 0..3, which is also the colour's position in the pixel. Channel 1 and any
// value outside 1..5 give the master at 4.
int32_t curves_table_of(int32_t channel) { return channel <= 1 || channel > 5 ? 4 : channel - 2; }

void curves_build_table(int32_t set) {
  if (set < 1 || set > 5) return;
  int32_t(&p)[3][2] = curves_points[set - 1];
  // Clamps the stored points themselves, not a copy, so a number typed out of range is corrected
  // for the fields and the graph as well.
  for (auto& point : p)
    for (int32_t& v : point) v = std::clamp(v, 0, 255);
  const float tension = float(std::clamp(curves_smoothing, 0, 100)) / 100.0f;
  // The curve's ends are fixed at (0, 0) and (255, 255); only the three points between them can
  // move.
  spline_curve_table(0, 0, p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1], 255, 255, tension,
                     curves_tables[curves_table_of(set)]);
}

void curves_prepare(int32_t image, int32_t layer) {
  for (int32_t set = 1; set <= 5; ++set) curves_build_table(set);
  teffectrecord* fx = curves_effect(image, layer);
  // Raster layers end here with their tables built; only an adjustment layer with the full count
  // has settings to write.
  if (!fx || fx->setting_count < curves_setting_count || !fx->settings) return;
  // The layer stores the table of the selected channel only. The other curves can be rebuilt from
  // their stored points.
  const uint8_t* chosen = curves_tables[curves_table_of(curves_channel)];
  for (int32_t i = 0; i < 256; ++i) fx->settings[i] = chosen[i];
  fx->settings[256] = curves_channel;
  for (int32_t set = 1; set <= 4; ++set) {
    const int32_t(&p)[3][2] = curves_points[set - 1];
    int32_t* outer = fx->settings + curves_outer_index(set);
    outer[0] = p[0][0], outer[1] = p[0][1], outer[2] = p[2][0], outer[3] = p[2][1];
    int32_t* middle = fx->settings + curves_middle_index(set);
    middle[0] = p[1][0], middle[1] = p[1][1];
  }
  fx->settings[281] = curves_smoothing;
}

// On a layer without such settings nothing is loaded, and the points and smoothing keep the values
// they had.
void curves_load_settings(int32_t image, int32_t layer) {
  teffectrecord* fx = curves_effect(image, layer);
  if (!fx || !fx->settings) return;
  if (fx->setting_count == curves_old_setting_count) {
    // The sizes are in bytes, 4 per value. The count is raised only after the pointer has been
    // checked, so it never promises more than was allocated.
    mem_resize(fx->settings, int64_t(curves_old_setting_count) * 4, int64_t(curves_setting_count) * 4);
    if (!fx->settings) return;
    fx->setting_count = curves_setting_count;
    // The added values need a defined start: each middle point goes to the centre (128, 128), with
    // full smoothing.
    for (int32_t set = 1; set <= 4; ++set) fx->settings[curves_middle_index(set)] = fx->settings[curves_middle_index(set) + 1] = 128;
    fx->settings[281] = 100;
  }
  if (fx->setting_count < curves_setting_count) return;
  curves_channel = std::clamp(fx->settings[256], 1, 5);
  for (int32_t set = 1; set <= 4; ++set) {
    int32_t(&p)[3][2] = curves_points[set - 1];
    const int32_t* outer = fx->settings + curves_outer_index(set);
    const int32_t* middle = fx->settings + curves_middle_index(set);
    p[0][0] = outer[0], p[0][1] = outer[1], p[2][0] = outer[2], p[2][1] = outer[3];
    p[1][0] = middle[0], p[1][1] = middle[1];
  }
  // Taken over unclamped; curves_build_table limits it to 0..100 when it is used.
  curves_smoothing = fx->settings[281];
}

void curves_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2) {
  const timagerecord* r = image_record(image);
  // The x2 < x1 test also protects the sizes below, where a negative width would become a huge
  // size_t.
  if (!r || x2 < x1 || !curves_accepts(*r)) return;
  const bool cmyk = r->color_model == color_model_cmyk;
  const int32_t n = cmyk ? 4 : 3, bpp = r->bytes_per_pixel;
  // Each channel's curve and the master curve after it, as one table per channel.
  uint8_t joined[4][256];
  const uint8_t* master = curves_tables[4];
  // Both lookups are folded into one table, channel curve first, master second. CMYK is inverted
  // on the way in and out so that the curve works on lightness: ink 200 is looked up at 55, and if
  // both curves give 55 it comes back as 200.
  for (int32_t c = 0; c < n; ++c)
    for (int32_t v = 0; v < 256; ++v)
      joined[c][v] = cmyk ? uint8_t(255 - master[curves_tables[c][255 - v]]) : master[curves_tables[c][v]];
  const size_t need = size_t(x2 - x1 + 1) * size_t(bpp);
  // The buffer has room for at least 4 bytes per pixel even when the image uses fewer, while the
  // loop below walks only the bytes in use.
  const size_t room = size_t(x2 - x1 + 1) * size_t(std::max(bpp, 4));
  if (curves_scratch.size() < room) curves_scratch.resize(room);
  uint8_t* p = curves_scratch.data();
  layer_get_row(image, layer, x1, y, x2, p);
  // Steps by whole pixels but changes only the first n bytes, so bytes after the colours are
  // written back as read.
  for (uint8_t *q = p, *end = p + need; q < end; q += bpp)
    for (int32_t c = 0; c < n; ++c) q[c] = joined[c][q[c]];
  layer_put_row(image, layer, x1, y, x2, p);
}
