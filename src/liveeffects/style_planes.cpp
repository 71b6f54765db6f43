// Preparation, reach and release of the plane-based layer styles (see style_kinds.h): each keeps a
// plane of one byte per layer pixel, blurred from the layer's transparency or coverage, or for the
// stroke the extreme transparency of a square window, recomputed only over the rectangle a change
// reaches.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/kernels/plane_blur.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "liveeffects/effect_planes.h"
#include "liveeffects/liveeffects.h"
#include "liveeffects/style_kinds.h"
#include "os/memory.h"
#include "os/rounding.h"

namespace {

enum tstylefamily { style_family_shadow, style_family_glow, style_family_bevel };

// One blurred member: its family, whether its plane holds coverage (255 - T), the setting of its
// blur size and the number of working-state entries.
struct tstyleplanemember {
  tstylefamily family;
  bool coverage;
  int32_t size_setting;
  int32_t entries;
};

constexpr tstyleplanemember style_drop_shadow{style_family_shadow, false, 4, 12};
constexpr tstyleplanemember style_inner_shadow{style_family_shadow, true, 4, 12};
constexpr tstyleplanemember style_outer_glow{style_family_glow, false, 4, 6};
constexpr tstyleplanemember style_inner_glow{style_family_glow, true, 4, 6};
constexpr tstyleplanemember style_bevel{style_family_bevel, false, 2, 10};
constexpr int32_t style_stroke_entries = 4;

int32_t style_planes_plane_reach(int32_t image, int32_t layer, int32_t effect);

// The stroke's radius, kept to what its working rows can hold (a file may carry any number).
constexpr int32_t style_largest_radius = 1000;
int32_t style_stroke_radius(int32_t image, int32_t layer, int32_t effect) {
  return std::clamp(style_setting(image, layer, effect, 0), 0, style_largest_radius);
}

teffectrecord* style_planes_effect(int32_t image, int32_t layer, int32_t effect) {
  tlayerrecord* l = image_layer(image, layer);
  if (!l || !l->effects || effect < 1 || effect > l->effect_count) return nullptr;
  return &l->effects[effect - 1];
}

// A layer without pixels of its own covers the image.
void style_planes_layer_size(int32_t image, const tlayerrecord& l, int32_t& w, int32_t& h) {
  const timagerecord* r = image_record(image);
  w = l.width < 0 && r ? r->width : l.width;
  h = l.height < 0 && r ? r->height : l.height;
}

// Frees the plane and the table the state holds; the entries stay.
void style_planes_free(int32_t image, int32_t layer, int32_t effect) {
  tvbufferhandle plane = get_effect_param(image, layer, effect, style_entry_plane);
  if (plane) vbuffer_free(plane);
  set_effect_param(image, layer, effect, style_entry_plane, 0);
  void* table = get_effect_param_pointer(image, layer, effect, style_entry_table);
  if (table) mem_free(table);
  set_effect_param_pointer(image, layer, effect, style_entry_table, nullptr);
}

// A new zeroed state of the given number of entries (the old one freed).
void style_planes_new_state(teffectrecord& fx, int32_t entries) {
  mem_free(fx.params);
  mem_alloc(fx.params, int64_t(entries) * int64_t(sizeof(intptr_t)));
  std::memset(fx.params, 0, size_t(entries) * sizeof(intptr_t));
  fx.param_count = entries;
}

// The layer's plane for the rectangle (image coordinates): made for the whole layer when missing or
// when the layer changed size. Gives false when nothing of the rectangle lies on the layer;
// otherwise the rectangle in layer coordinates, clamped to it.
bool style_planes_plane(int32_t image, int32_t layer, int32_t effect, int32_t& x1, int32_t& y1, int32_t& x2,
                        int32_t& y2, tvbufferhandle& plane) {
  const tlayerrecord* l = image_layer(image, layer);
  int32_t w = 0, h = 0;
  style_planes_layer_size(image, *l, w, h);
  plane = get_effect_param(image, layer, effect, style_entry_plane);
  if (plane && (get_effect_param(image, layer, effect, style_entry_width) != w ||
                get_effect_param(image, layer, effect, style_entry_height) != h)) {
    vbuffer_free(plane);
    plane = 0;
    set_effect_param(image, layer, effect, style_entry_plane, 0);
  }
  if (plane) {
    const int32_t lx = l->width < 0 ? 0 : l->x, ly = l->height < 0 ? 0 : l->y;
    x1 -= lx, x2 -= lx, y1 -= ly, y2 -= ly;
  } else {
    if (w < 1 || h < 1 || !vbuffer_alloc(plane, int64_t(w) * h, w)) return false;
    set_effect_param(image, layer, effect, style_entry_plane, plane);
    set_effect_param(image, layer, effect, style_entry_width, w);
    set_effect_param(image, layer, effect, style_entry_height, h);
    x1 = 0, y1 = 0, x2 = w - 1, y2 = h - 1;
  }
  x1 = std::max(x1, 0), y1 = std::max(y1, 0);
  x2 = std::min(x2, w - 1), y2 = std::min(y2, h - 1);
  return x1 <= x2 && y1 <= y2;
}

// The transparency bytes (or their coverage) of layer row y, columns x1..x2 in layer coordinates;
// whatever lies outside the layer reads as 255.
void style_planes_read_t(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, bool coverage,
                         std::vector<uint8_t>& pixels, uint8_t* out) {
  const tlayerrecord* l = image_layer(image, layer);
  const int32_t lx = l->width < 0 ? 0 : l->x, ly = l->height < 0 ? 0 : l->y;
  const int32_t n = x2 - x1 + 1;
  pixels.resize(size_t(n) * 4);
  layer_get_row(image, layer, x1 + lx, y + ly, x2 + lx, pixels.data());
  for (int32_t i = 0; i < n; ++i) out[i] = coverage ? uint8_t(255 - pixels[size_t(i) * 4 + 3]) : pixels[size_t(i) * 4 + 3];
}

// Whether the state was computed from the current settings (a missing one never was).
bool style_planes_state_current(int32_t image, int32_t layer, int32_t effect, const tstyleplanemember& m) {
  const teffectrecord* fx = style_planes_effect(image, layer, effect);
  if (!fx->params || fx->param_count != m.entries) return false;
  const auto setting = [&](int32_t n) { return style_setting(image, layer, effect, n); };
  const auto entry = [&](int32_t n) { return get_effect_param(image, layer, effect, n); };
  switch (m.family) {
    case style_family_shadow: return setting(5) == entry(11) && setting(8) == entry(10) && setting(9) == entry(12);
    case style_family_bevel: return setting(0) == entry(9) && setting(1) == entry(10);
    case style_family_glow: return true;
  }
  return true;
}

void style_planes_rebuild(int32_t image, int32_t layer, int32_t effect, const tstyleplanemember& m) {
  teffectrecord* fx = style_planes_effect(image, layer, effect);
  if (fx->params) style_planes_free(image, layer, effect);
  style_planes_new_state(*fx, m.entries);
  const tlayerrecord* l = image_layer(image, layer);
  int32_t w = 0, h = 0;
  style_planes_layer_size(image, *l, w, h);
  set_effect_param(image, layer, effect, style_entry_width, w);
  set_effect_param(image, layer, effect, style_entry_height, h);
  const auto setting = [&](int32_t n) { return style_setting(image, layer, effect, n); };
  int32_t dx = 0, dy = 0;
  if (m.family == style_family_shadow) {
    style_offset(setting(9), setting(8), dx, dy);
    set_effect_param(image, layer, effect, 7, style_percent_to_byte(setting(5)));
    set_effect_param(image, layer, effect, 8, dx);
    set_effect_param(image, layer, effect, 9, dy);
    set_effect_param(image, layer, effect, 10, setting(8));
    set_effect_param(image, layer, effect, 11, setting(5));
    set_effect_param(image, layer, effect, 12, setting(9));
  } else if (m.family == style_family_bevel) {
    style_offset(setting(1), setting(0), dx, dy);
    set_effect_param(image, layer, effect, 7, dx);
    set_effect_param(image, layer, effect, 8, dy);
    set_effect_param(image, layer, effect, 9, setting(0));
    set_effect_param(image, layer, effect, 10, setting(1));
  }
}

// What the streamed blur reads and writes: the layer's transparency (or coverage) rows of the work
// area, and the plane's rows at the work area's place.
struct tstyleplanestream {
  int32_t image, layer, wx1, wy1, wx2, wy2, plane_width, first_column, columns;
  bool coverage;
  tvbufferhandle plane;
  std::vector<uint8_t> pixels;
};

void style_planes_stream_read(void* context, int32_t y, uint8_t* row) {
  auto& s = *static_cast<tstyleplanestream*>(context);
  style_planes_read_t(s.image, s.layer, s.wx1, s.wy1 + y, s.wx2, s.coverage, s.pixels, row);
}

void style_planes_stream_write(void* context, int32_t y, const uint8_t* bytes) {
  auto& s = *static_cast<tstyleplanestream*>(context);
  vbuffer_write(bytes, s.columns, s.plane, int64_t(s.wy1 + y) * s.plane_width + s.wx1 + s.first_column);
}

// The work area blurred row by row into the plane: where it is the whole layer every row and column
// of the plane is written (as the blur in place writes them), else only the rectangle.
void style_planes_stream(int32_t image, int32_t layer, bool coverage, tvbufferhandle plane, int32_t w, int32_t h,
                         int32_t wx1, int32_t wy1, int32_t wx2, int32_t wy2, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2, const int32_t* table, const float* scaled, int32_t taps) {
  const int32_t aw = wx2 - wx1 + 1, ah = wy2 - wy1 + 1;
  const bool whole = aw == w && ah == h;
  const int32_t first_column = whole ? 0 : x1 - wx1, last_column = whole ? aw - 1 : x2 - wx1;
  tstyleplanestream s{image,    layer, wx1,      wy1, wx2, wy2, w, first_column, last_column - first_column + 1,
                      coverage, plane, {}};
  tplanestream stream{};
  stream.width = aw;
  stream.height = ah;
  stream.first_column = first_column;
  stream.last_column = last_column;
  stream.first_row = whole ? 0 : y1 - wy1;
  stream.last_row = whole ? ah - 1 : y2 - wy1;
  stream.context = &s;
  stream.read = style_planes_stream_read;
  stream.write = style_planes_stream_write;
  blur_plane_rows(stream, table, scaled, taps);
}

// The blurred members' preparation. The table is made before the margin is taken, so a rectangle is
// always blurred with the context its own table reaches; the margin is one more than the taps, since
// the blur's run shortcut looks one position back, and the work rectangle stays on the layer, where
// the whole-layer blur counts outside positions as 255 the same way: a partial preparation then
// gives the bytes of a whole one.
void style_planes_prepare(const tstyleplanemember& m, int32_t image, int32_t layer, int32_t effect, int32_t x1,
                          int32_t y1, int32_t x2, int32_t y2) {
  if (!style_layout_ok(image) || !style_planes_effect(image, layer, effect)) return;
  if (!style_planes_state_current(image, layer, effect, m)) style_planes_rebuild(image, layer, effect, m);
  const int32_t size = style_setting(image, layer, effect, m.size_setting);
  const int32_t* table = static_cast<const int32_t*>(get_effect_param_pointer(image, layer, effect, style_entry_table));
  if (!table || get_effect_param(image, layer, effect, style_entry_size) != size) {
    void* old = get_effect_param_pointer(image, layer, effect, style_entry_table);
    if (old) mem_free(old);
    int32_t taps = 0;
    int32_t* made = gaussian_table(size, taps);
    set_effect_param(image, layer, effect, style_entry_size, size);
    set_effect_param_pointer(image, layer, effect, style_entry_table, made);
    set_effect_param(image, layer, effect, style_entry_taps, taps);
    table = made;
  }
  tvbufferhandle plane = 0;
  if (!style_planes_plane(image, layer, effect, x1, y1, x2, y2, plane)) return;
  const int32_t w = get_effect_param(image, layer, effect, style_entry_width);
  const int32_t h = get_effect_param(image, layer, effect, style_entry_height);
  const int32_t taps = get_effect_param(image, layer, effect, style_entry_taps);
  const int32_t margin = style_planes_plane_reach(image, layer, effect);
  const int32_t wx1 = std::max(x1 - margin, 0), wy1 = std::max(y1 - margin, 0);
  const int32_t wx2 = std::min(x2 + margin, w - 1), wy2 = std::min(y2 + margin, h - 1);
  const int32_t aw = wx2 - wx1 + 1, ah = wy2 - wy1 + 1;
  float scaled[2 * blur_kernel_taps];
  if (gaussian_table_weights(size, table, taps, scaled)) {
    style_planes_stream(image, layer, m.coverage, plane, w, h, wx1, wy1, wx2, wy2, x1, y1, x2, y2, table, scaled, taps);
    return;
  }
  tvbufferhandle work = plane;
  if (aw != w || ah != h) {
    work = 0;
    if (!vbuffer_alloc(work, int64_t(aw) * ah, aw)) return;
  }
  std::vector<uint8_t> pixels, line(static_cast<size_t>(aw));
  for (int32_t y = wy1; y <= wy2; ++y) {
    style_planes_read_t(image, layer, wx1, y, wx2, m.coverage, pixels, line.data());
    vbuffer_write(line.data(), aw, work, int64_t(y - wy1) * aw);
  }
  blur_plane(work, aw, ah, table, taps);
  if (work != plane) {
    copy_plane_rect(plane, w, h, x1, y1, work, aw, ah, x1 - wx1, y1 - wy1, x2 - wx1, y2 - wy1);
    vbuffer_free(work);
  }
}

// Rectangle grown by n on every side.
void style_planes_grow(int32_t n, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* ex1, int32_t* ey1,
                       int32_t* ex2, int32_t* ey2) {
  *ex1 = x1 - n, *ey1 = y1 - n, *ex2 = x2 + n, *ey2 = y2 + n;
}

// How far a change of the layer moves its blurred plane: the table's taps, and one more, since the
// blur's run shortcut decides a position by the window one position back too.
int32_t style_planes_plane_reach(int32_t image, int32_t layer, int32_t effect) {
  const int32_t taps = get_effect_param(image, layer, effect, style_entry_taps);
  return taps > 0 ? taps + 1 : 0;
}

// The shadows' reach: the plane changes around the rectangle, and the shadow read at (x + dx, y + dy)
// shows that change -dx, -dy away; both are covered, so preparing over the reach brings the whole
// changed part of the plane up to date.
void style_planes_shadow_extent(int32_t image, int32_t layer, int32_t effect, int32_t x1, int32_t y1, int32_t x2,
                                int32_t y2, int32_t* ex1, int32_t* ey1, int32_t* ex2, int32_t* ey2) {
  const int32_t m = style_planes_plane_reach(image, layer, effect);
  const int32_t dx = get_effect_param(image, layer, effect, 8), dy = get_effect_param(image, layer, effect, 9);
  *ex1 = std::min(x1 - m, x1 - m - dx);
  *ey1 = std::min(y1 - m, y1 - m - dy);
  *ex2 = std::max(x2 + m, x2 + m - dx);
  *ey2 = std::max(y2 + m, y2 + m - dy);
}

// The bevel reads the plane at both offsets, so its reach is the plane's grown by the larger one.
void style_planes_bevel_extent(int32_t image, int32_t layer, int32_t effect, int32_t x1, int32_t y1, int32_t x2,
                               int32_t y2, int32_t* ex1, int32_t* ey1, int32_t* ex2, int32_t* ey2) {
  const int32_t dx = get_effect_param(image, layer, effect, 7), dy = get_effect_param(image, layer, effect, 8);
  const int32_t m = style_planes_plane_reach(image, layer, effect) + std::max(std::abs(dx), std::abs(dy));
  style_planes_grow(m, x1, y1, x2, y2, ex1, ey1, ex2, ey2);
}

// The extreme of each window of 2r + 1 values: out[i] = extreme of in[i .. i + 2r].
void style_planes_window(const uint8_t* in, uint8_t* out, int32_t count, int32_t r, bool largest) {
  // Van Herk's running extremes: one pass forward and one backward in blocks of 2r + 1, so the cost
  // does not grow with the radius.
  const int32_t k = 2 * r + 1, n = count + 2 * r;
  std::vector<uint8_t> f(static_cast<size_t>(n)), g(static_cast<size_t>(n));
  const auto pick = [largest](uint8_t a, uint8_t b) { return largest ? std::max(a, b) : std::min(a, b); };
  for (int32_t i = 0; i < n; ++i) f[size_t(i)] = i % k == 0 ? in[i] : pick(f[size_t(i - 1)], in[i]);
  for (int32_t i = n - 1; i >= 0; --i)
    g[size_t(i)] = (i == n - 1 || (i + 1) % k == 0) ? in[i] : pick(g[size_t(i + 1)], in[i]);
  for (int32_t i = 0; i < count; ++i) out[i] = pick(g[size_t(i)], f[size_t(i + k - 1)]);
}

}  // namespace

bool style_layout_ok(int32_t image) {
  const timagerecord* r = image_record(image);
  return r && r->color_model == color_model_rgb && r->bytes_per_channel == 1 && r->bytes_per_pixel == 4;
}

int32_t style_setting(int32_t image, int32_t layer, int32_t effect, int32_t n) {
  const teffectrecord* fx = style_planes_effect(image, layer, effect);
  if (!fx || !fx->settings || n < 0 || n >= fx->setting_count) return 0;
  return fx->settings[n];
}

// In double precision, as the settings' rule says: 50 % gives 127 (in single precision 50 x 2.55 rounds
// up to 127.5 and would give 128).
int32_t style_percent_to_byte(int32_t percent) { return round_int(static_cast<long double>(double(percent) * 2.55)); }

void style_offset(int32_t angle, int32_t distance, int32_t& dx, int32_t& dy) {
  // Settings come from files too: a distance past any image side keeps the offsets' sums in range.
  distance = std::clamp(distance, -style_largest_distance, style_largest_distance);
  const double a = double(angle) * M_PI / 180.0;
  dx = round_int(static_cast<long double>(std::cos(a) * distance));
  dy = round_int(static_cast<long double>(std::sin(a) * distance));
}

#define STYLE_PLANES_BLURRED(name, member, extent_body)                                                              \
  void effect_##name##_prepare(int32_t image, int32_t layer, int32_t effect, int32_t x1, int32_t y1, int32_t x2,    \
                               int32_t y2) {                                                                        \
    style_planes_prepare(member, image, layer, effect, x1, y1, x2, y2);                                            \
  }                                                                                                                 \
  void effect_##name##_release(int32_t image, int32_t layer, int32_t effect) {                                      \
    style_planes_free(image, layer, effect);                                                                        \
  }                                                                                                                 \
  void effect_##name##_extent(int32_t image, int32_t layer, int32_t effect, int32_t x1, int32_t y1, int32_t x2,     \
                              int32_t y2, int32_t* ex1, int32_t* ey1, int32_t* ex2, int32_t* ey2) {                 \
    extent_body;                                                                                                    \
  }

#define STYLE_PLANES_GROWN \
  style_planes_grow(style_planes_plane_reach(image, layer, effect), x1, y1, x2, y2, ex1, ey1, ex2, ey2)
#define STYLE_PLANES_BEVEL style_planes_bevel_extent(image, layer, effect, x1, y1, x2, y2, ex1, ey1, ex2, ey2)
#define STYLE_PLANES_SHIFTED style_planes_shadow_extent(image, layer, effect, x1, y1, x2, y2, ex1, ey1, ex2, ey2)

STYLE_PLANES_BLURRED(dropshadow, style_drop_shadow, STYLE_PLANES_SHIFTED)
STYLE_PLANES_BLURRED(innershadow, style_inner_shadow, STYLE_PLANES_SHIFTED)
STYLE_PLANES_BLURRED(outerglow, style_outer_glow, STYLE_PLANES_GROWN)
STYLE_PLANES_BLURRED(innerglow, style_inner_glow, STYLE_PLANES_GROWN)
STYLE_PLANES_BLURRED(bevel, style_bevel, STYLE_PLANES_BEVEL)

#undef STYLE_PLANES_BLURRED
#undef STYLE_PLANES_GROWN
#undef STYLE_PLANES_SHIFTED
#undef STYLE_PLANES_BEVEL

// The stroke: the plane holds, per pixel, the smallest T of its (2r + 1)^2 window (outside) or 255
// minus the largest (inside), outside the layer counting as 255. The square window is taken as a
// row pass and a column pass, which give the same extreme.
void effect_stroke_prepare(int32_t image, int32_t layer, int32_t effect, int32_t x1, int32_t y1, int32_t x2,
                           int32_t y2) {
  teffectrecord* fx = style_planes_effect(image, layer, effect);
  if (!style_layout_ok(image) || !fx) return;
  const int32_t r = style_stroke_radius(image, layer, effect);
  const bool inside = style_setting(image, layer, effect, 5) == 1;
  if (!fx->params || fx->param_count != style_stroke_entries) {
    if (fx->params) effect_stroke_release(image, layer, effect);
    style_planes_new_state(*fx, style_stroke_entries);
    set_effect_param(image, layer, effect, style_entry_taps, r);
  }
  tvbufferhandle plane = 0;
  if (!style_planes_plane(image, layer, effect, x1, y1, x2, y2, plane)) return;
  if (get_effect_param(image, layer, effect, style_entry_taps) != r) set_effect_param(image, layer, effect, style_entry_taps, r);
  const int32_t w = get_effect_param(image, layer, effect, style_entry_width);
  const int32_t cw = x2 - x1 + 1, rows = y2 - y1 + 1, span = cw + 2 * r;  // columns the window reaches
  // Row extremes of the rows y1 - r .. y2 + r over the columns the window reaches.
  std::vector<uint8_t> pixels, t(static_cast<size_t>(span)), ext(size_t(rows + 2 * r) * size_t(cw));
  for (int32_t y = y1 - r; y <= y2 + r; ++y) {
    style_planes_read_t(image, layer, x1 - r, y, x2 + r, false, pixels, t.data());
    style_planes_window(t.data(), ext.data() + size_t(y - (y1 - r)) * size_t(cw), cw, r, inside);
  }
  std::vector<uint8_t> column(size_t(rows + 2 * r)), out_column(static_cast<size_t>(rows)), out(size_t(rows) * size_t(cw));
  for (int32_t c = 0; c < cw; ++c) {
    for (int32_t i = 0; i < rows + 2 * r; ++i) column[size_t(i)] = ext[size_t(i) * size_t(cw) + size_t(c)];
    style_planes_window(column.data(), out_column.data(), rows, r, inside);
    for (int32_t i = 0; i < rows; ++i)
      out[size_t(i) * size_t(cw) + size_t(c)] = inside ? uint8_t(255 - out_column[size_t(i)]) : out_column[size_t(i)];
  }
  for (int32_t i = 0; i < rows; ++i) vbuffer_write(out.data() + size_t(i) * size_t(cw), cw, plane, int64_t(y1 + i) * w + x1);
}

void effect_stroke_release(int32_t image, int32_t layer, int32_t effect) {
  tvbufferhandle plane = get_effect_param(image, layer, effect, style_entry_plane);
  if (plane) vbuffer_free(plane);
  set_effect_param(image, layer, effect, style_entry_plane, 0);
}

void effect_stroke_extent(int32_t image, int32_t layer, int32_t effect, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          int32_t* ex1, int32_t* ey1, int32_t* ex2, int32_t* ey2) {
  style_planes_grow(style_stroke_radius(image, layer, effect), x1, y1, x2, y2, ex1, ey1, ex2, ey2);
}
