// The ellipse coverage mask (see ellipse_mask.h). Only the upper half is computed, sub-row by
// sub-row from the top edge towards the middle; each finished pixel row is mirrored to the bottom.
#include "image/kernels/ellipse_mask.h"

#include <cmath>
#include <cstring>

#include "image/kernels/plane_size.h"
#include "os/rounding.h"

namespace {

struct tspan {
  int64_t left, right;  // sub-pixel columns, both included
};

// One pixel row of the 16-fold mask from its 16 sub-row spans: a pixel covering sub-columns a..b
// gets 255 for each of them inside each span (the full 16 x 255 when a span covers it whole),
// and the sum shifted right by 8.
void coverage_row(const tspan* spans, int32_t n, int32_t width, uint8_t* row) {
  const int64_t full = static_cast<int64_t>(n) * 255;
  // Pixels inside every span are full and pixels outside all of them empty; only the pixels in
  // between need the sum. The spans widen downwards, so the first is the narrowest.
  int64_t inner_left = spans[0].left, inner_right = spans[0].right;
  int64_t outer_left = spans[0].left, outer_right = spans[0].right;
  for (int32_t k = 1; k < n; ++k) {
    if (spans[k].left > inner_left) inner_left = spans[k].left;
    if (spans[k].right < inner_right) inner_right = spans[k].right;
    if (spans[k].left < outer_left) outer_left = spans[k].left;
    if (spans[k].right > outer_right) outer_right = spans[k].right;
  }
  for (int32_t i = 0; i < width; ++i) {
    const int64_t a = static_cast<int64_t>(i) * n, b = a + n - 1;
    if (a >= inner_left && b <= inner_right) {
      row[i] = static_cast<uint8_t>((full * n) >> 8);
      continue;
    }
    if (b < outer_left || a > outer_right) {
      row[i] = 0;
      continue;
    }
    int64_t sum = 0;
    for (int32_t k = 0; k < n; ++k) {
      const tspan& s = spans[k];
      if (s.left <= a && s.right >= b) {
        sum += full;
      } else {
        const int64_t lo = s.left > a ? s.left : a, hi = s.right < b ? s.right : b;
        if (hi >= lo) sum += 255 * (hi - lo + 1);
      }
    }
    row[i] = static_cast<uint8_t>(sum >> 8);
  }
}

// The hard-edged row: the span's columns within the row become 255; columns set by the narrower
// rows above stay set.
void hard_row(const tspan& s, int32_t width, uint8_t* row) {
  int64_t lo = s.left < 0 ? 0 : s.left, hi = s.right > width - 1 ? width - 1 : s.right;
  for (int64_t i = lo; i <= hi; ++i) row[i] = 255;
}

}  // namespace

std::vector<uint8_t> ellipse_mask(int32_t width, int32_t height, int32_t subsampling) {
  if (!plane_size_ok(width, height)) return {};
  const int32_t n = subsampling == 1 ? 1 : 16;
  std::vector<uint8_t> mask(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  std::vector<uint8_t> row(static_cast<size_t>(width), 0);
  const int64_t rx = static_cast<int64_t>(width) * n / 2, ry = static_cast<int64_t>(height) * n / 2;
  tspan spans[16];
  int32_t span_count = 0;
  int32_t top = 0, bottom = height - 1;
  for (int64_t e = 0; e <= ry; ++e) {
    // Single precision, as the rows have always been computed; a height of 1 (ry 0) has no
    // sub-row with a span and ends as the middle row below.
    const float t = static_cast<float>(ry - e) / static_cast<float>(ry);
    const float q = 1.0f - t * t;
    if (!(q >= 0.0f)) continue;
    const float reach = std::sqrt(q) * static_cast<float>(rx);
    const int64_t h = round_even<int64_t>(reach);
    spans[span_count++] = {rx - h, rx + h};
    if (span_count < n) continue;
    span_count = 0;
    if (n == 1) hard_row(spans[0], width, row.data());
    else coverage_row(spans, n, width, row.data());
    std::memcpy(mask.data() + static_cast<size_t>(top) * static_cast<size_t>(width), row.data(), row.size());
    std::memcpy(mask.data() + static_cast<size_t>(bottom) * static_cast<size_t>(width), row.data(), row.size());
    ++top;
    --bottom;
  }
  if (top == bottom) std::memset(mask.data() + static_cast<size_t>(top) * static_cast<size_t>(width), 255, row.size());
  return mask;
}
