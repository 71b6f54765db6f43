// The even-odd polygon scan converter (see polygon_mask.h): an edge table sorted by its top,
// an active range kept in x order by insertion, edges advanced by their slope.
#include "image/kernels/polygon_mask.h"

#include <algorithm>
#include <cstdlib>

#include "image/kernels/plane_size.h"
#include "os/rounding.h"

namespace {

struct edge_record {
  int32_t ymax;
  float x;  // at the current scanline, starting at the ymax end
  int32_t remaining;
  float slope;
};

// The next vertex after index i, cyclically, whose y differs from y[i]; y[i] itself when every
// vertex lies on its row.
int32_t next_different_y(int32_t count, const int32_t* ys, int32_t i) {
  for (int32_t step = 1; step < count; ++step) {
    const int32_t j = (i + step) % count;
    if (ys[j] != ys[i]) return ys[j];
  }
  return ys[i];
}

// Walks the polygon, handing every run (x1, y, x2) to sink: first the horizontal edges as they
// come, then the pairs of the scan from the top record's ymax down to the smallest y. The table
// grows as needed, so long freehand outlines fit; a polygon with only horizontal edges gives
// their runs alone.
template <typename Sink>
void scan_polygon(int32_t count, const int32_t* xs, const int32_t* ys, Sink&& sink) {
  std::vector<edge_record> table;
  table.reserve(static_cast<size_t>(count));
  int32_t lowest = ys[0];
  for (int32_t i = 0; i < count; ++i) {
    lowest = std::min(lowest, ys[i]);
    const int32_t prev = i == 0 ? count - 1 : i - 1;
    const int32_t xp = xs[prev], yp = ys[prev];
    int32_t yi = ys[i];
    if (yp == yi) {
      sink(xp, yi, xs[i]);
      continue;
    }
    const float slope = static_cast<float>(xs[i] - xp) / static_cast<float>(yi - yp);
    float xi = static_cast<float>(xs[i]);
    const int32_t yn = next_different_y(count, ys, i);
    // A vertex the outline passes through monotonically belongs to one edge only; a local top
    // or bottom stays on both.
    if (yp < yi && yi < yn) {
      yi -= 1;
      xi -= slope;
    } else if (yp > yi && yi > yn) {
      yi += 1;
      xi += slope;
    }
    edge_record record{std::max(yp, yi), yp > yi ? static_cast<float>(xp) : xi, std::abs(yi - yp) + 1, slope};
    table.push_back(record);
  }
  if (table.empty()) return;
  // Tops from the lowest row number down; edges with one top keep the outline's order. Sorting once
  // keeps an outline of a million edges from costing a million shifts per edge.
  std::stable_sort(table.begin(), table.end(), [](const edge_record& a, const edge_record& b) { return a.ymax > b.ymax; });

  const int32_t size = static_cast<int32_t>(table.size());
  int32_t first = 0, last = 0;
  for (int32_t y = table[0].ymax; y >= lowest; --y) {
    while (last + 1 < size && table[static_cast<size_t>(last + 1)].ymax >= y) ++last;
    while (first <= last && table[static_cast<size_t>(first)].remaining == 0) ++first;
    for (int32_t i = first + 1; i <= last; ++i) {
      const edge_record moving = table[static_cast<size_t>(i)];
      int32_t j = i;
      while (j > first && table[static_cast<size_t>(j - 1)].x > moving.x) {
        table[static_cast<size_t>(j)] = table[static_cast<size_t>(j - 1)];
        --j;
      }
      table[static_cast<size_t>(j)] = moving;
    }
    const edge_record* open = nullptr;
    for (int32_t i = first; i <= last; ++i) {
      const edge_record& e = table[static_cast<size_t>(i)];
      if (e.remaining <= 0) continue;
      if (!open) {
        open = &e;
      } else {
        sink(round_int(open->x), y, round_int(e.x));
        open = nullptr;
      }
    }
    for (int32_t i = first; i <= last; ++i) {
      edge_record& e = table[static_cast<size_t>(i)];
      if (e.remaining <= 0) continue;
      --e.remaining;
      e.x -= e.slope;
    }
    // Finished edges leave the active range, the others keep their x order: rows then cost what
    // crosses them, not every edge met so far.
    int32_t kept = last;
    for (int32_t i = last; i >= first; --i)
      if (table[static_cast<size_t>(i)].remaining > 0) table[static_cast<size_t>(kept--)] = table[static_cast<size_t>(i)];
    first = kept + 1;
  }
}

// Translates the points so that the box starts at 0.
void translate(int32_t count, int32_t* xs, int32_t* ys, const polygon_box& box) {
  for (int32_t i = 0; i < count; ++i) {
    xs[i] -= box.min_x;
    ys[i] -= box.min_y;
  }
}

constexpr int32_t sub = 16;
constexpr int32_t full_sample = sub * 255;

}  // namespace

polygon_box polygon_bounds(int32_t count, const int32_t* xs, const int32_t* ys) {
  polygon_box box{999999, 999999, 0, 0};
  for (int32_t i = 0; i < count; ++i) {
    box.min_x = std::min(box.min_x, xs[i]);
    box.min_y = std::min(box.min_y, ys[i]);
    box.max_x = std::max(box.max_x, xs[i]);
    box.max_y = std::max(box.max_y, ys[i]);
  }
  return box;
}

std::vector<uint8_t> polygon_mask(int32_t count, int32_t* xs, int32_t* ys, int32_t& width, int32_t& height) {
  width = height = 0;
  if (count < 1 || !xs || !ys) return {};
  const polygon_box box = polygon_bounds(count, xs, ys);
  const int64_t w = int64_t{box.max_x} - box.min_x + 1, h = int64_t{box.max_y} - box.min_y + 1;
  if (!plane_size_ok(w, h)) return {};
  translate(count, xs, ys, box);
  for (int32_t i = 0; i < count; ++i) {
    xs[i] *= sub;
    ys[i] *= sub;
  }
  const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
  std::vector<int32_t> sums(pixels, 0);
  std::vector<uint16_t> hit_rows(static_cast<size_t>(h), 0);
  const int32_t iw = static_cast<int32_t>(w), ih = static_cast<int32_t>(h);
  auto add = [&](int32_t* row, int32_t x, int32_t amount) {
    if (x >= 0 && x < iw) row[x] += amount;
  };
  scan_polygon(count, xs, ys, [&](int32_t x1, int32_t y, int32_t x2) {
    if (y < 0 || y / sub >= ih) return;
    const int32_t r = y / sub;
    hit_rows[static_cast<size_t>(r)] |= static_cast<uint16_t>(1u << (y % sub));
    int32_t* row = sums.data() + static_cast<size_t>(r) * static_cast<size_t>(iw);
    // Floor division keeps a run that starts a hair left of the box on the right pixel.
    const int32_t p1 = x1 >= 0 ? x1 / sub : -((-x1 + sub - 1) / sub);
    const int32_t p2 = x2 >= 0 ? x2 / sub : -((-x2 + sub - 1) / sub);
    const int32_t f1 = x1 - p1 * sub, f2 = x2 - p2 * sub;
    add(row, p1, f1 == 0 ? full_sample : (sub - f1) * 255);
    for (int32_t p = std::max(p1 + 1, 0); p <= std::min(p2, iw - 1); ++p) row[p] += full_sample;
    if (f2 != 0) add(row, p2 + 1, f2 * 255);
  });
  std::vector<uint8_t> mask(pixels, 0);
  for (int32_t r = 0; r < ih; ++r) {
    const int32_t d = sub * __builtin_popcount(hit_rows[static_cast<size_t>(r)]);
    if (d == 0) continue;
    const int32_t* row = sums.data() + static_cast<size_t>(r) * static_cast<size_t>(iw);
    uint8_t* out = mask.data() + static_cast<size_t>(r) * static_cast<size_t>(iw);
    for (int32_t x = 0; x < iw; ++x) {
      const int32_t v = round_int(static_cast<long double>(row[x]) / d);
      out[x] = static_cast<uint8_t>(std::min(v, 255));
    }
  }
  width = iw;
  height = ih;
  return mask;
}

void polygon_spans(int32_t x_offset, int32_t y_offset, int32_t count, int32_t* xs, int32_t* ys,
                   polygon_span_proc procedure, void* context) {
  if (count < 1 || !xs || !ys || !procedure) return;
  translate(count, xs, ys, polygon_bounds(count, xs, ys));
  scan_polygon(count, xs, ys, [&](int32_t x1, int32_t y, int32_t x2) {
    procedure(context, x1 + x_offset, y + y_offset, x2 + x_offset);
  });
}
