// The gradient lookup table and the four kinds of blend.
#include "tools/shapes/gradient_fill.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/ui/progress.h"
#include "gui/surface/lookup_tables.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "os/rounding.h"
#include "tools/paint/color_sources.h"
#include "tools/paint/paint_over.h"
#include "tools/shapes/fills.h"
#include "tools/shapes/shape_geometry.h"
#include "tools/shapes/shape_paint.h"

namespace {

// Lays a gradient's stops out as a table of 4096 entries, then draws by finding an index for each
// pixel and laying that entry over it. build_gradient_lookup has to run first, since draw_gradient
// just reads the table. The linear, circular and angle kinds load a row into the one buffer of
// tgradientrows, change it and write it back. The rectangular kind takes only the image's numbers
// from that object and paints through layer_fill_rect.
constexpr int32_t top_entry = gradient_lookup_size - 1;

// Both ends are inclusive and cut to the table; from greater than to writes nothing.
void hold(tgradientlookup& lookup, int32_t from, int32_t to, const tgradientstop& s) {
  for (int32_t i = std::max(from, 0); i <= std::min(to, top_entry); ++i) lookup[i] = {s.red, s.green, s.blue, s.transparency};
}

}  // namespace

void build_gradient_lookup(const tgradientrecord& g, int32_t repeat, int32_t type, tgradientlookup& lookup) {
  // Full transparency is the ground state, so a gradient without stops gives a table that paints
  // nothing.
  for (auto& e : lookup) e = {0, 0, 0, 255};
  repeat = std::clamp(repeat, 1, 16);
  if (type != gradient_ping_pong) type = gradient_normal;
  const int32_t seg = gradient_lookup_size / repeat, last = seg - 1;
  // Entries per percent of one repetition: with repeat 4, seg is 1024 and f 10.24, so a stop at 50
  // lands on entry 512.
  const float f = static_cast<float>(seg) / 100.0f;
  const int32_t stops = std::min<int32_t>(g.stop_count, gradient_max_stops);
  if (stops < 1) return;
  // Position 100 of a single repetition comes to 4096, one past the table, hence the limit.
  auto place = [&](const tgradientstop& s) { return std::min(round_int(f * static_cast<float>(s.position)), top_entry); };
  // The end colours first, so that a gradient whose stops leave room at either end holds them there.
  hold(lookup, 0, place(g.stops[0]) - 1, g.stops[0]);
  hold(lookup, place(g.stops[stops - 1]), last, g.stops[stops - 1]);
  static_assert(sizeof(tgradientlookup) == sizeof(uint8_t[gradient_lookup_size][4]), "entries of four bytes");
  interpolate_gradient_stops(g, f, top_entry, reinterpret_cast<uint8_t(*)[4]>(lookup.data()->data()));
  int32_t s = 0, pass = 1;
  // The copies read from the first seg entries alone, which are complete by now. With repeat 3,
  // seg is 1365 and entry 4095 is left over; it becomes a copy of entry 1364 in either type.
  for (int32_t i = seg; i < gradient_lookup_size; ++i) {
    // Odd passes of a ping-pong table run backwards: with repeat 2, entry 2048 copies entry 2047
    // and entry 4095 copies entry 0.
    lookup[i] = type == gradient_ping_pong && pass % 2 == 1 ? lookup[last - s] : lookup[s];
    if (++s > last) {
      ++pass;
      // The last full repetition ends the copying: what follows repeats the end entry (normal), or
      // a ping-pong table begins one more pass.
      const bool done = type == gradient_normal ? pass >= repeat : pass > repeat;
      s = done ? last : 0;
    }
  }
}

namespace {

// The current layer's rows through the edit target, one at a time, with the progress.
struct tgradientrows {
  int32_t image, layer, width, height;
  // Holds one row at four bytes a pixel. Each read overwrites it, so a row must be written back
  // before the next is read.
  std::vector<uint8_t> row;

  explicit tgradientrows(int32_t n) : image(n) {
    const timagerecord& r = image_table[n];
    layer = r.current_layer;
    width = r.width;
    height = r.height;
    row.assign(static_cast<size_t>(width) * 4, 0);
  }
  uint8_t* read(int32_t y) {
    layer_get_row(image, layer, 0, y, width - 1, row.data());
    return row.data();
  }
  void write(int32_t y) { layer_put_row(image, layer, 0, y, width - 1, row.data()); }
};

void paint_entry(uint8_t* pixel, const std::array<uint8_t, 4>& e) { paint_over4_fast(pixel, e.data(), e[3]); }

// Sixteen neighbouring indices share one curve entry: 100 looks up entry 6, and the result is a
// multiple of 16.
int32_t smoothed(int32_t v, bool smooth) { return smooth ? gradient_curve_table[v / 16] * 16 : v; }

void draw_linear(tgradientrows& rows, const tgradientgeometry& g, const tgradientlookup& lookup, bool outside,
                 bool smooth) {
  const float length = drag_length(g.x1, g.y1, g.x2, g.y2);
  const float theta = -static_cast<float>(drag_angle(g.x1, g.y1, g.x2, g.y2) + 90) * 3.14159265358979f / 180.0f;
  const float s = std::sin(theta), c = std::cos(theta), h = length / 2.0f, u = length / 4095.0f;
  // Offset from the start to the middle of the drag. Distances are measured from there, and adding
  // h moves the zero from the middle to one end, so the middle itself gets index 2047.5 before
  // rounding.
  const int32_t mx = (g.x2 - g.x1 + 1) / 2, my = (g.y2 - g.y1 + 1) / 2;
  for (int32_t y = 0; y < rows.height; ++y) {
    uint8_t* row = rows.read(y);
    const float dy = static_cast<float>(y - g.y1 - my);
    const float across = dy * c;
    for (int32_t x = 0; x < rows.width; ++x) {
      const float dx = static_cast<float>(x - g.x1 - mx);
      const float w = ((dx * s - across) + h) / u;
      // Only a NaN differs from itself; a drag without length gives one through 0 / 0.
      if (!(w == w)) continue;
      int32_t v = round_int_fast(w);
      if (v < 0 || v > top_entry) {
        if (!outside) continue;
        v = std::clamp(v, 0, top_entry);
      }
      paint_entry(row + x * 4, lookup[top_entry - smoothed(v, smooth)]);
    }
    rows.write(y);
    progress_step(y + 1, rows.height);
  }
}

void draw_circular(tgradientrows& rows, const tgradientgeometry& g, const tgradientlookup& lookup, bool outside,
                   bool smooth) {
  const int32_t r = g.radius, cx = g.centre_x, cy = g.centre_y;
  // Dividing the squared distance by k saves a root per pixel and makes the index grow with the
  // square: half the radius gives about 1024, not 2048. The radius must not be 0.
  const float k = static_cast<float>(r) * static_cast<float>(r) / 4095.0f;
  // This pass paints what lies outside the circle's bounding square, and the loop below paints the
  // square with its corners. The two never share a pixel, which matters because a partly
  // transparent entry laid twice would come out too strong.
  if (outside) {
    for (int32_t y = 0; y < rows.height; ++y) {
      uint8_t* row = rows.read(y);
      const bool band = y < cy - r || y > cy + r;
      for (int32_t x = 0; x < rows.width; ++x)
        if (band || x < cx - r || x > cx + r) paint_entry(row + x * 4, lookup[top_entry]);
      rows.write(y);
    }
  }
  const int32_t y1 = std::max(cy - r, 0), y2 = std::min(cy + r, rows.height - 1);
  const int32_t x1 = std::max(cx - r, 0), x2 = std::min(cx + r, rows.width - 1);
  for (int32_t y = y1; y <= y2; ++y) {
    uint8_t* row = rows.read(y);
    const float dy = static_cast<float>(y - cy);
    for (int32_t x = x1; x <= x2; ++x) {
      const float dx = static_cast<float>(x - cx);
      int32_t v = std::max(round_int_fast((dx * dx + dy * dy) / k), 0);
      if (v > top_entry) {
        if (!outside) continue;
        v = top_entry;
      }
      paint_entry(row + x * 4, lookup[smoothed(v, smooth)]);
    }
    rows.write(y);
    progress_step(y - y1 + 1, y2 - y1 + 1);
  }
}

// A rectangle of one entry, through the layer fill at the entry's opacity.
void fill_entry(int32_t image, int32_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                const std::array<uint8_t, 4>& e) {
  // layer_fill_rect takes corners in any order, so an empty span has to stop here: a strip from 0
  // to -1 would otherwise be read as -1 to 0 and paint column 0.
  if (x1 > x2 || y1 > y2) return;
  layer_fill_rect(image, layer, x1, y1, x2, y2, e.data(), transparency_to_percent(e[3]));
}

void draw_rectangular(tgradientrows& rows, const tgradientgeometry& g, const tgradientlookup& lookup, bool outside) {
  int32_t x1 = std::min(g.x1, g.x2), y1 = std::min(g.y1, g.y2), x2 = std::max(g.x1, g.x2), y2 = std::max(g.y1, g.y2);
  const int32_t image = rows.image, layer = rows.layer, w = rows.width, h = rows.height;
  // The strips above and below span the full width and those at the sides only the box's rows, so
  // no pixel is filled twice.
  if (outside) {
    fill_entry(image, layer, 0, 0, w - 1, y1 - 1, lookup[top_entry]);
    fill_entry(image, layer, 0, y1, x1 - 1, y2, lookup[top_entry]);
    fill_entry(image, layer, x2 + 1, y1, w - 1, y2, lookup[top_entry]);
    fill_entry(image, layer, 0, y2 + 1, w - 1, h - 1, lookup[top_entry]);
  }
  // Enough rings to use up the shorter side: 11 pixels give 6, the last being the middle line. 10
  // pixels also give 6, but the box is then empty at the sixth and fill_entry skips it.
  const int32_t n = (std::min(x2 - x1, y2 - y1) + 1) / 2 + 1;
  const float step = 4095.0f / static_cast<float>(n);
  // The outermost ring takes the end entry and each ring inwards moves back by step, 682.5 entries
  // with 6 rings.
  float pos = 4095.0f;
  for (int32_t i = 1; i <= n; ++i) {
    const auto& e = lookup[std::clamp(round_int(pos), 0, top_entry)];
    fill_entry(image, layer, x1, y1, x2, y1, e);
    fill_entry(image, layer, x1, y2, x2, y2, e);
    // The side columns leave out the corners, which the two rows above have painted.
    fill_entry(image, layer, x1, y1 + 1, x1, y2 - 1, e);
    fill_entry(image, layer, x2, y1 + 1, x2, y2 - 1, e);
    ++x1;
    ++y1;
    --x2;
    --y2;
    pos -= step;
    progress_step(i, n);
  }
}

void draw_angle(tgradientrows& rows, const tgradientgeometry& g, const tgradientlookup& lookup) {
  // The drag's angle in table entries, about 11.3776 to a degree; it turns the whole blend around
  // the start point.
  const float b = static_cast<float>(drag_angle(g.x1, g.y1, g.x2, g.y2)) * 2.8444f * 4.0f;
  constexpr float to_degrees = 180.0f / 3.14159265358979f;
  for (int32_t y = 0; y < rows.height; ++y) {
    uint8_t* row = rows.read(y);
    float fy = static_cast<float>(y - g.y1);
    // Keeps the division below defined on the start point's own row and column, and puts those
    // pixels in a definite quadrant.
    if (fy == 0.0f) fy = 0.1f;
    for (int32_t x = 0; x < rows.width; ++x) {
      float fx = static_cast<float>(x - g.x1);
      if (fx == 0.0f) fx = 0.1f;
      const float d = std::atan(fy / fx) * to_degrees;
      float a;
      // atan covers only half a turn, so the signs choose the quadrant and a runs from 0 to 360,
      // clockwise on the screen. For fx -1 and fy 1, d is -45 and a is 135.
      if (fx > 0 && fy > 0) a = d;
      else if (fx > 0) a = (90.0f - std::fabs(d)) + 270.0f;
      else if (fy > 0) a = (90.0f - std::fabs(d)) + 90.0f;
      else a = d + 180.0f;
      // 315 degrees gives about 3584; a drag angle of 90 adds 1024, and 4608 wraps to 512.
      a = std::clamp(a * 11.3776f, 0.0f, 4095.0f) + b;
      while (a > 4095.0f) a -= 4096.0f;
      while (a < 0.0f) a += 4096.0f;
      // A value such as 4095.5 survives the wrapping and can round to 4096, so the index is
      // limited once more.
      paint_entry(row + x * 4, lookup[std::clamp(round_int_fast(a), 0, top_entry)]);
    }
    rows.write(y);
    progress_step(y + 1, rows.height);
  }
}

}  // namespace

void draw_gradient(int32_t image, int32_t kind, const tgradientgeometry& g, const tgradientlookup& lookup,
                   bool outside, bool smooth) {
  const timagerecord* r = image_record(image);
  // tgradientrows indexes image_table without a check, so the image and its layer are verified
  // before it is built.
  if (!r || r->width < 1 || r->height < 1 || !image_layer(image, r->current_layer)) return;
  tgradientrows rows(image);
  switch (kind) {
    case gradient_circular: draw_circular(rows, g, lookup, outside, smooth); break;
    case gradient_rectangular: draw_rectangular(rows, g, lookup, outside); break;
    case gradient_angle: draw_angle(rows, g, lookup); break;
    default: draw_linear(rows, g, lookup, outside, smooth); break;
  }
}
