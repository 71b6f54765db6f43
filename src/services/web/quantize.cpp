// The median-cut quantiser: histogram plane sums, box shrinking, splitting at the median plane and
// the box means. Planes are summed over the histogram only, so a solve costs the same for any
// picture size.
#include "services/web/quantize.h"

#include <cmath>

#include "gui/surface/colors.h"

namespace {

// Coordinates are 5-bit values, 0 to 31, so the index stays below quantize_cell_count: (1, 2, 3)
// gives 1024 + 64 + 3 = 1091 and (31, 31, 31) gives 32767.
int32_t quantize_cell(int32_t r, int32_t g, int32_t b) { return r * 1024 + g * 32 + b; }

// Sum of the counts of the box's cells whose coordinate on the axis (0 r, 1 g, 2 b) is plane.
int64_t quantize_plane_sum(const tquantizestate& q, const tquantbox& box, int axis, int32_t plane) {
  int32_t lo[3] = {box.r_min, box.g_min, box.b_min};
  int32_t hi[3] = {box.r_max, box.g_max, box.b_max};
  // Collapsing the chosen axis to the one plane lets the same triple loop serve all three axes.
  lo[axis] = hi[axis] = plane;
  int64_t sum = 0;
  for (int32_t r = lo[0]; r <= hi[0]; ++r)
    for (int32_t g = lo[1]; g <= hi[1]; ++g)
      for (int32_t b = lo[2]; b <= hi[2]; ++b) sum += q.quantize_histogram[quantize_cell(r, g, b)];
  return sum;
}

int16_t* quantize_min_of(tquantbox& box, int axis) { return axis == 0 ? &box.r_min : axis == 1 ? &box.g_min : &box.b_min; }
int16_t* quantize_max_of(tquantbox& box, int axis) { return axis == 0 ? &box.r_max : axis == 1 ? &box.g_max : &box.b_max; }

// Moves each bound inward past empty planes. Those planes hold no counts, so trimming one axis
// never empties a plane of another and one pass is enough. A box without any counts collapses to
// the single cell at its upper corner.
void quantize_shrink(const tquantizestate& q, tquantbox& box) {
  for (int axis = 0; axis < 3; ++axis) {
    int16_t* lo = quantize_min_of(box, axis);
    int16_t* hi = quantize_max_of(box, axis);
    while (*lo < *hi && quantize_plane_sum(q, box, axis, *lo) == 0) ++*lo;
    while (*hi > *lo && quantize_plane_sum(q, box, axis, *hi) == 0) --*hi;
  }
}

// Must run again after every change of the bounds: quantize_pick chooses by these two values.
void quantize_measure(const tquantizestate& q, tquantbox& box) {
  box.cells = (box.r_max - box.r_min + 1) * (box.g_max - box.g_min + 1) * (box.b_max - box.b_min + 1);
  int64_t sum = 0;
  for (int32_t r = box.r_min; r <= box.r_max; ++r)
    for (int32_t g = box.g_min; g <= box.g_max; ++g)
      for (int32_t b = box.b_min; b <= box.b_max; ++b) sum += q.quantize_histogram[quantize_cell(r, g, b)];
  box.population = static_cast<int32_t>(sum);
}

// Finds the most populated box that can still be divided; on a tie the lower index wins. A single
// cell cannot be split, and -1 tells quantize_palette to stop early.
int32_t quantize_pick(const tquantizestate& q) {
  int32_t best = -1;
  for (int32_t i = 0; i <= q.quantize_last; ++i) {
    const tquantbox& box = q.quantize_boxes[i];
    if (box.cells > 1 && box.population > 0 && (best < 0 || box.population > q.quantize_boxes[best].population))
      best = i;
  }
  return best;
}

// Expects a box from quantize_pick that is already shrunk, so both end planes hold counts and both
// halves come out populated. The lower half becomes the new last box and the upper half stays at
// k; both keep stale cells and population until they are measured.
void quantize_split(tquantizestate& q, int32_t k) {
  tquantbox& box = q.quantize_boxes[k];
  int32_t dr = box.r_max - box.r_min, dg = box.g_max - box.g_min, db = box.b_max - box.b_min;
  ++q.quantize_last;
  int axis;
  // The longest side is cut. On ties green goes before red and red before blue, so a full cube is
  // cut along green.
  if (dr > dg)
    axis = dr >= db ? 0 : 2;
  else
    axis = dg >= db ? 1 : 2;
  int32_t half = box.population / 2;
  int32_t lo = *quantize_min_of(box, axis), hi = *quantize_max_of(box, axis);
  int32_t cut = lo;
  int64_t sum = 0;
  // With plane sums 3, 1, 4, 2 the half is 5 and the running sums are 3, 4, 8, so the cut falls on
  // the third plane, which belongs to the lower half.
  for (cut = lo;; ++cut) {
    sum += quantize_plane_sum(q, box, axis, cut);
    if (sum >= half || cut >= hi) break;
  }
  // Plane sums 1, 9 reach the half only at the last plane; stepping back one leaves the upper half
  // a plane of its own.
  if (cut == hi) cut = hi - 1;
  tquantbox& added = q.quantize_boxes[q.quantize_last];
  added = box;
  *quantize_max_of(added, axis) = static_cast<int16_t>(cut);
  *quantize_min_of(box, axis) = static_cast<int16_t>(cut + 1);
}

// In the default rounding mode ties go to the even number: 5 / 2 gives 2 and 7 / 2 gives 4. The
// count must not be zero.
int16_t quantize_round_mean(int64_t weighted, int64_t count) {
  return static_cast<int16_t>(std::nearbyint(static_cast<long double>(weighted) / static_cast<long double>(count)));
}

void quantize_mean(const tquantizestate& q, tquantbox& box) {
  int64_t n = 0, sr = 0, sg = 0, sb = 0;
  for (int32_t r = box.r_min; r <= box.r_max; ++r)
    for (int32_t g = box.g_min; g <= box.g_max; ++g)
      for (int32_t b = box.b_min; b <= box.b_max; ++b) {
        int64_t c = q.quantize_histogram[quantize_cell(r, g, b)];
        if (c <= 0) continue;
        n += c;
        sr += c * r;
        sg += c * g;
        sb += c * b;
      }
  // Only an empty histogram leads here, since a split never makes an unpopulated box; the middle
  // of the bounds avoids a division by zero.
  if (n == 0) {
    box.mean_r = static_cast<int16_t>((box.r_min + box.r_max) / 2);
    box.mean_g = static_cast<int16_t>((box.g_min + box.g_max) / 2);
    box.mean_b = static_cast<int16_t>((box.b_min + box.b_max) / 2);
    return;
  }
  box.mean_r = quantize_round_mean(sr, n);
  box.mean_g = quantize_round_mean(sg, n);
  box.mean_b = quantize_round_mean(sb, n);
}

}  // namespace

void quantize_begin(tquantizestate& q, int16_t count) {
  q.quantize_histogram.assign(quantize_cell_count, 0);
  // 254 splits make 255 boxes, numbered 0 to 254, which leaves 255 free in the map to mark an
  // uncovered cell.
  q.quantize_wanted = count >= 255 ? 254 : count;
}

void quantize_add(tquantizestate& q, uint8_t red, uint8_t green, uint8_t blue) {
  // Needs the histogram that quantize_begin sizes; the index is not checked.
  ++q.quantize_histogram[quantize_cell(scale_8to5[red], scale_8to5[green], scale_8to5[blue])];
}

int16_t quantize_palette(tquantizestate& q) {
  // A solve without a begin, or after quantize_end, works on an empty histogram and yields one
  // colour.
  if (q.quantize_histogram.size() != static_cast<size_t>(quantize_cell_count))
    q.quantize_histogram.assign(quantize_cell_count, 0);
  for (tquantbox& box : q.quantize_boxes) box = tquantbox{};
  q.quantize_last = 0;
  tquantbox& first = q.quantize_boxes[0];
  first.r_max = first.g_max = first.b_max = 31;
  quantize_shrink(q, first);
  quantize_measure(q, first);
  int32_t k = quantize_pick(q);
  // 255 boxes at most: a wanted count above 254 is already limited by quantize_begin.
  while (q.quantize_last < q.quantize_wanted && q.quantize_last < 255 && k >= 0) {
    quantize_split(q, k);
    tquantbox& added = q.quantize_boxes[q.quantize_last];
    // Both halves are shrunk before they are measured, because the cell count comes from the
    // bounds.
    quantize_shrink(q, added);
    quantize_measure(q, added);
    quantize_shrink(q, q.quantize_boxes[k]);
    quantize_measure(q, q.quantize_boxes[k]);
    k = quantize_pick(q);
  }
  // Cells trimmed off by shrinking keep 255, while empty cells inside a box get its index. Boxes
  // never overlap, so their order does not matter here.
  q.quantize_map.assign(quantize_cell_count + 1, 255);
  for (int32_t i = 0; i <= q.quantize_last; ++i) {
    tquantbox& box = q.quantize_boxes[i];
    quantize_mean(q, box);
    for (int32_t r = box.r_min; r <= box.r_max; ++r)
      for (int32_t g = box.g_min; g <= box.g_max; ++g)
        for (int32_t b = box.b_min; b <= box.b_max; ++b) q.quantize_map[quantize_cell(r, g, b)] = static_cast<uint8_t>(i);
    q.quantize_colors[i][0] = scale_5to8[box.mean_r];
    q.quantize_colors[i][1] = scale_5to8[box.mean_g];
    q.quantize_colors[i][2] = scale_5to8[box.mean_b];
  }
  return q.quantize_last;
}

void quantize_end(tquantizestate& q) {
  // Clearing alone keeps the capacity; shrink_to_fit asks for the memory back. The map has to be
  // read before this call.
  q.quantize_histogram.clear();
  q.quantize_histogram.shrink_to_fit();
  q.quantize_map.clear();
  q.quantize_map.shrink_to_fit();
}
